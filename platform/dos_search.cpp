// Find first / find next over a host directory, with DOS wildcards and the
// DOS attribute mask. Only real directories and regular files are DOS
// entries, so a walk never follows a link nor blocks on a FIFO.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/dos_entry.h"
#include "platform/dos_files.h"
#include "platform/listing_ahead.h"
#include "platform/path_resolve.h"
#include "platform/search_directories.h"
#include "text/ascii.h"

namespace dos {
namespace {

// One part (name or extension), DOS style: "?" takes one character or, past
// the end, nothing; "*" takes the rest of the part, and what follows it in the
// pattern is not looked at.
bool part_matches(std::string_view pattern, std::string_view text) {
  size_t i = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (i < text.size()) ++i;
      continue;
    }
    if (i >= text.size() || ascii_lower(p) != ascii_lower(text[i])) return false;
    ++i;
  }
  return i == text.size();
}

// Name and extension are split at the last dot; without a dot the extension
// is empty, so "*.*" matches a name without one and "*" only such names.
void split_name(std::string_view s, std::string_view& base, std::string_view& ext) {
  size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, dot);
    ext = s.substr(dot + 1);
  }
}

// The kind of an entry as the listing or, where it gives none, lstat tells
// it: only a real directory or a regular file is a DOS entry. Links of every
// kind are passed over, as `find -type f` and `-type d` pass them, so a walk
// never leaves its tree, loops, or acts on a file it reached through a name
// of another directory; FIFOs, sockets and devices would block or never end.
bool dos_entry_here(int dir_fd, const dirent64& e, struct stat& st) {
  if (e.d_type != DT_UNKNOWN && e.d_type != DT_REG && e.d_type != DT_DIR) return false;
  if (::fstatat(dir_fd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

}  // namespace

bool wildcard_match(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr || *pattern == '\0') return false;
  std::string_view pb, pe, nb, ne;
  split_name(pattern, pb, pe);
  split_name(name, nb, ne);
  return part_matches(pb, nb) && part_matches(pe, ne);
}

// The listing is read straight from the kernel into a buffer of the
// search's own: no stream to set up around the descriptor (fdopendir's stat
// and two fcntl calls per directory).
constexpr size_t kListingBytes = 32768;
// The most of a listing kept for a second pass over it.
constexpr size_t kKeptBytes = 1 << 20;

struct Search::State {
  int fd = -1;
  bool fd_lent = false;  // the directory entry below owns `fd` and closes it
  std::unique_ptr<char[]> listing;
  size_t listed = 0;  // bytes in `listing`
  size_t at = 0;      // the next entry's offset in it
  // Entries read ahead of the search (its first ones), and whether they run
  // to the listing's end; the descriptor reads on after them.
  std::vector<char> ahead;
  size_t ahead_at = 0;
  bool ahead_complete = false;
  // Kept for a second pass: every entry read goes into `ahead`, and the
  // search stays open at its end until rewound or ended.
  bool keep = false;
  bool ended = false;
  std::string whole_pattern;  // as first() was given it
  std::string pattern;
  uint8_t mask = 0;
  bool kind_only = false;
  bool at_drive_root = false;

  int directory_key = -1;  // this search's directory, lent to opens of its files

  // The next entry of the listing, or null at its end (or on an error).
  const dirent64* read_entry() {
    if (ahead_at < ahead.size()) {
      const auto* e = reinterpret_cast<const dirent64*>(ahead.data() + ahead_at);
      ahead_at += e->d_reclen;
      return e;
    }
    if (ahead_complete) return nullptr;
    if (keep) {
      if (ahead.size() < kKeptBytes) {
        if (listing == nullptr) listing = std::make_unique_for_overwrite<char[]>(kListingBytes);
        const ssize_t got = fd < 0 ? -1 : ::getdents64(fd, listing.get(), kListingBytes);
        if (got <= 0) {
          ahead_complete = got == 0;
          return nullptr;
        }
        ahead.insert(ahead.end(), listing.get(), listing.get() + got);
        return read_entry();
      }
      keep = false;  // too long to keep: the second pass lists it again
    }
    if (at >= listed) {
      if (fd < 0) return nullptr;
      if (listing == nullptr) listing = std::make_unique_for_overwrite<char[]>(kListingBytes);
      const ssize_t got = ::getdents64(fd, listing.get(), kListingBytes);
      if (got <= 0) return nullptr;
      listed = static_cast<size_t>(got);
      at = 0;
    }
    const auto* e = reinterpret_cast<const dirent64*>(listing.get() + at);
    at += e->d_reclen;
    return e;
  }

  void close() {
    // The entry's descriptor is closed there once no open of its files uses it.
    if (fd >= 0 && !fd_lent) ::close(fd);
    platform::search_ended(directory_key);
    directory_key = -1;
    fd = -1;
    fd_lent = false;
    listed = at = 0;
    ahead.clear();
    ahead_at = 0;
    ahead_complete = false;
    ended = false;
  }
  ~State() { close(); }
};

Search::Search() : state_(std::make_unique<State>()) {}
Search::~Search() = default;

bool Search::first(const char* pattern, uint8_t attribute_mask, Detail detail) {
  state_->close();
  found_ = FindResult{};
  if (pattern == nullptr) return false;
  std::string_view p = pattern;
  // The directory part ends at the last separator, or after the drive.
  size_t cut = p.find_last_of("/\\");
  size_t name_at = cut != std::string_view::npos ? cut + 1 : (p.size() >= 2 && p[1] == ':' ? 2 : 0);
  state_->pattern.assign(p.substr(name_at));
  state_->whole_pattern.assign(p);
  state_->mask = attribute_mask;
  state_->kind_only = detail == Detail::kKindOnly;
  // A search for the volume label alone finds nothing: the drive has none.
  if (state_->pattern.empty() || attribute_mask == kVolume) return false;
  // A subdirectory of a directory being searched (a walk's) is opened by
  // descriptor from its parent and never through a link: the walk stays in
  // its tree when a directory is swapped for a link meanwhile. Opened and
  // listed ahead, the same way, when a walk named it before: then it is no
  // drive's root, and its host path is not needed.
  const std::string_view dos_directory = p.substr(0, name_at);
  int fd = -1;
  bool at_drive_root = false;
  if (!platform::take_listing_ahead(dos_directory, &fd, &state_->ahead, &state_->ahead_complete)) {
    const platform::ResolvedPath where =
        platform::resolve_dos_path(name_at == 0 ? std::string_view(".") : dos_directory);
    if (!where.ok) return false;
    fd = platform::open_search_directory(dos_directory, where.host.c_str());
    at_drive_root = where.host == platform::backend().drive_root();
  }
  if (fd < 0) return false;
  state_->fd = fd;
  state_->directory_key = platform::search_started(dos_directory, fd);
  state_->fd_lent = state_->directory_key >= 0;
  // Its subdirectories and files are reached through this entry only.
  if (state_->directory_key < 0 && !dos_directory.empty()) {
    state_->close();
    return false;
  }
  state_->at_drive_root = at_drive_root;
  return next();
}

bool Search::next() {
  State& s = *state_;
  for (;;) {
    const dirent64* e = s.read_entry();
    if (e == nullptr) break;
    std::string_view name = e->d_name;
    const bool dot_entry = name == "." || name == "..";
    // The root of a DOS drive has no "." and "..".
    if (dot_entry && s.at_drive_root) continue;
    if (name.size() >= sizeof found_.name) continue;  // longer than any host name
    if (!wildcard_match(s.pattern.c_str(), e->d_name)) continue;
    if (s.kind_only && (e->d_type == DT_REG || e->d_type == DT_DIR)) {
      // The listing tells a plain file from a directory: no stat is needed.
      const uint8_t attributes =
          platform::dos_attributes(e->d_type == DT_DIR ? S_IFDIR : S_IFREG, name) &
          (kDirectory | kHidden);
      if ((attributes & kDirectory) && !(s.mask & kDirectory)) continue;
      if ((attributes & kHidden) && !(s.mask & kHidden)) continue;
      std::memcpy(found_.name, name.data(), name.size());
      found_.name[name.size()] = '\0';
      found_.attributes = attributes;
      found_.size = 0;
      return true;
    }
    struct stat st;
    if (!dos_entry_here(s.fd, *e, st)) continue;
    uint8_t attributes = platform::dos_attributes(st.st_mode, name);
    if ((attributes & kDirectory) && !(s.mask & kDirectory)) continue;
    if ((attributes & kHidden) && !(s.mask & kHidden)) continue;
    std::memcpy(found_.name, name.data(), name.size());
    found_.name[name.size()] = '\0';
    found_.attributes = attributes;
    found_.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    return true;
  }
  if (s.keep && s.ahead_complete) {
    s.ended = true;  // open for the second pass
    return false;
  }
  s.close();
  return false;
}

void Search::keep_for_second_pass(bool keep) {
  state_->keep = keep;
}

bool Search::second_pass(const char* pattern, uint8_t attribute_mask, Detail detail) {
  State& s = *state_;
  // `ended` is only set for a kept listing read to its end.
  if (!s.keep || !s.ended || pattern == nullptr || s.whole_pattern != pattern ||
      attribute_mask != s.mask || (detail == Detail::kKindOnly) != s.kind_only)
    return first(pattern, attribute_mask, detail);
  s.keep = false;
  s.ended = false;
  s.ahead_at = 0;
  return next();
}

}  // namespace dos
