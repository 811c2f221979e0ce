#include "platform/path_resolve.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/backend.h"
#include "text/ascii.h"

namespace platform {
namespace {

using Components = std::vector<std::string>;

// Host paths are split on "/" only: a "\" is an ordinary character there.
Components split_host(std::string_view path) {
  Components out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) out.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

std::string join(const Components& parts, size_t count) {
  if (count == 0) return "/";
  std::string out;
  for (size_t i = 0; i < count; ++i) out += "/" + parts[i];
  return out;
}

bool starts_with(const Components& path, const Components& prefix) {
  if (prefix.size() > path.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (path[i] != prefix[i]) return false;
  return true;
}

bool exists_as_given(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0;
}

// The entry of `dir` that matches `name` without regard to case, the first in
// byte order when several do; empty when none does.
std::string match_in_directory(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (const dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (!equal_ignoring_case(entry, name)) continue;
    if (best.empty() || entry < best) best = entry;
  }
  ::closedir(d);
  return best;
}

}  // namespace

std::string host_current_directory() {
  std::string buf(256, '\0');
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  buf.resize(buf.find('\0'));
  return buf;
}

ResolvedPath resolve_dos_path(std::string_view dos, Lookup lookup) {
  ResolvedPath out;
  // The drive: C: (either case) is the one drive; any other letter fails.
  if (dos.size() >= 2 && dos[1] == ':' &&
      ((dos[0] >= 'A' && dos[0] <= 'Z') || (dos[0] >= 'a' && dos[0] <= 'z'))) {
    if (ascii_lower(dos[0]) != 'c') return out;
    dos.remove_prefix(2);
  }
  const Components root = split_host(backend().drive_root());
  const bool rooted = !dos.empty() && is_separator(dos.front());
  Components parts = root;
  if (!rooted) {
    std::string cwd = host_current_directory();
    if (cwd.empty()) return out;
    parts = split_host(cwd);
  }
  // ".." stops at the drive root, as on DOS; a current directory outside the
  // root (only in odd test set-ups) may climb to the host's "/".
  const size_t floor = starts_with(parts, root) ? root.size() : 0;
  out.trailing_separator = !dos.empty() && is_separator(dos.back());

  // The DOS components, lexically: "." is dropped and ".." goes up one level.
  size_t first_dos = parts.size();  // components below it are the host's own
  size_t i = 0;
  while (i < dos.size()) {
    size_t j = i;
    while (j < dos.size() && !is_separator(dos[j])) ++j;
    std::string_view comp = dos.substr(i, j - i);
    i = j + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      if (parts.size() > floor) parts.pop_back();
      first_dos = std::min(first_dos, parts.size());
      continue;
    }
    parts.emplace_back(comp);
  }

  // Fast path: the whole path exists as given (the walk's own paths do).
  std::string whole = join(parts, parts.size());
  if (lookup == Lookup::kMatchCase && parts.size() > first_dos && !exists_as_given(whole)) {
    // Names are matched component by component; once one matches nothing,
    // the rest is taken as given (a file about to be created).
    for (size_t k = first_dos; k < parts.size(); ++k) {
      std::string dir = join(parts, k);
      std::string candidate = dir == "/" ? "/" + parts[k] : dir + "/" + parts[k];
      if (exists_as_given(candidate)) continue;
      std::string match = match_in_directory(dir, parts[k]);
      if (match.empty()) break;
      parts[k] = match;
    }
    whole = join(parts, parts.size());
  }
  out.ok = true;
  out.host = whole;
  out.name = parts.empty() ? std::string() : parts.back();
  return out;
}

}  // namespace platform
