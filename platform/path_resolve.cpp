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

namespace {

// Where the names of a DOS path start on the host: the components of the
// drive root or of the current directory, the lowest level ".." may climb
// to, and the text after the drive. False for a drive we do not have.
struct Base {
  Components parts;
  size_t floor = 0;
  size_t text_at = 0;  // offset of the first character after the drive
};

bool base_of(std::string_view dos, Base& base) {
  // The drive: C: (either case) is the one drive; any other letter fails.
  if (dos.size() >= 2 && dos[1] == ':' &&
      ((dos[0] >= 'A' && dos[0] <= 'Z') || (dos[0] >= 'a' && dos[0] <= 'z'))) {
    if (ascii_lower(dos[0]) != 'c') return false;
    base.text_at = 2;
  }
  const Components root = split_host(backend().drive_root());
  const bool rooted = dos.size() > base.text_at && is_separator(dos[base.text_at]);
  base.parts = root;
  if (!rooted) {
    std::string cwd = host_current_directory();
    if (cwd.empty()) return false;
    base.parts = split_host(cwd);
  }
  // ".." stops at the drive root, as on DOS; a current directory outside the
  // root (only in odd test set-ups) may climb to the host's "/".
  base.floor = starts_with(base.parts, root) ? root.size() : 0;
  return true;
}

// Calls `each(offset, length)` for every component of the DOS text after the
// drive, "." dropped and ".." applied to `parts` here; `each` pushes the
// others and may return false to stop.
template <typename Each>
void for_each_component(std::string_view dos, Base& base, Each each) {
  size_t i = base.text_at;
  while (i < dos.size()) {
    size_t j = i;
    while (j < dos.size() && !is_separator(dos[j])) ++j;
    std::string_view comp = dos.substr(i, j - i);
    const size_t at = i;
    i = j + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      if (base.parts.size() > base.floor) base.parts.pop_back();
      continue;
    }
    if (!each(at, comp.size())) return;
  }
}

}  // namespace

ResolvedPath resolve_dos_path(std::string_view dos) {
  ResolvedPath out;
  Base base;
  if (!base_of(dos, base)) return out;
  out.trailing_separator = dos.size() > base.text_at && is_separator(dos.back());
  for_each_component(dos, base, [&](size_t at, size_t length) {
    base.parts.emplace_back(dos.substr(at, length));
    return true;
  });
  out.ok = true;
  out.host = join(base.parts, base.parts.size());
  out.name = base.parts.empty() ? std::string() : base.parts.back();
  return out;
}

bool match_case_in_place(char* dos_path) {
  if (dos_path == nullptr) return false;
  std::string_view dos = dos_path;
  Base base;
  if (!base_of(dos, base)) return false;
  for_each_component(dos, base, [&](size_t at, size_t length) {
    std::string name(dos.substr(at, length));
    const std::string dir = join(base.parts, base.parts.size());
    if (!exists_as_given(dir == "/" ? "/" + name : dir + "/" + name)) {
      std::string match = match_in_directory(dir, name);
      if (match.empty()) return false;    // the rest is taken as written
      match.copy(dos_path + at, length);  // the same length: only the case differs
      name = match;
    }
    base.parts.push_back(name);
    return true;
  });
  return true;
}

}  // namespace platform
