// The directory walk: depth-first, each directory searched twice (its
// matching files, then its subdirectories), one search state per level.
#include "operations/walk.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <string>

#include "operations/operations_state.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/keyboard.h"
#include "platform/listing_ahead.h"
#include "platform/long_work.h"
#include "platform/worker_thread.h"
#include "settings/settings.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "text/ascii.h"

namespace {

// A directory path fits 60 characters, so that its search pattern (the path
// and "*.*") fits 64; a file or subdirectory path fits 74.
constexpr int kDirectoryMax = 60;
constexpr int kEntryMax = 74;
constexpr uint8_t kEveryKind = dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kDirectory;

// Only "." and ".." are passed over. On DOS no other name begins with a dot;
// here such a name is a hidden file or directory, and hidden files are
// walked like any other.
bool is_dot_entry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The relative path becomes rooted; a separator ends it.
std::string normalise(std::string path) {
  if (path.empty()) return "/";
  if (!is_separator(path[0]) && !(path.size() > 1 && path[1] == ':')) path = "/" + path;
  // Also a path of 40 characters or more gets its separator, so that the
  // file paths built from it never run the directory and the name together.
  if (!is_separator(path.back())) path += '/';
  return path;
}

// `tail` is "/" for a subdirectory, so that the line shows what was skipped.
void report_skipped(const char* reason, const std::string& directory, const char* name,
                    const char* tail = "") {
  msg_Print(reason);
  msg_Print(directory.c_str());
  msg_Print(name);
  msg_Print(tail);
}

constexpr const char* kTooLong = "\nToo long, skipped : ";
// The file layer takes a backslash for a separator: a host name holding one
// would lead every action, and the walk itself, to another file.
constexpr const char* kBackslash = "\nBackslash in name, skipped : ";

bool holds_backslash(const char* name) {
  return std::strchr(name, '\\') != nullptr;
}

// The subdirectory's own path, with its separator, is a directory path.
bool fits_as_directory(const std::string& path, const char* name) {
  return path.size() + std::strlen(name) + 1 <= kDirectoryMax;
}

// Threads that open and list subdirectories ahead of the walk: a few
// beside the program's thread, none on one core or when the operations
// take their CRCs in turn.
int listing_threads() {
  constexpr int kMostListingThreads = 2;
  const int cores = platform::usable_cores();
  if (operations_state::crc_workers == 0 || cores < 2) return 0;
  return std::min(kMostListingThreads, cores - 1);
}

struct Walk {
  const FileAction& action;
  const WalkLines& say;
  const WalkAhead& ahead;
  bool keep_going = true;
  int depth = 0;          // directories being walked
  std::string file_path;  // the file handed on, built in one buffer for all
  // Each level's pattern and the path of the subdirectory it walks into,
  // built in the level's own buffers (a deque keeps them in place while it
  // grows): a directory costs no new strings for them.
  std::deque<std::string> patterns;
  std::deque<std::string> subdirectory_paths;

  std::string& level_buffer(std::deque<std::string>& buffers) {
    while (buffers.size() <= static_cast<size_t>(depth)) buffers.emplace_back();
    return buffers[static_cast<size_t>(depth)];
  }

  void print(const char* reason, const std::string& directory, const char* name,
             const char* tail = "") {
    if (!say) {
      report_skipped(reason, directory, name, tail);
      return;
    }
    say(std::string(reason) + directory + name + tail);
  }

  void abort() {
    shell_state::aborted = true;
    keep_going = false;
  }

  // Between entries: a waiting key is read; ESC aborts, any other is
  // dropped. An action may have raised `aborted` meanwhile. A caller that
  // works ahead polls in its own turn instead.
  void poll() {
    if (ahead.poll ? ahead.poll(depth) : bios::key_ready() && bios::key_wait() == keys::kEsc) {
      abort();
      return;
    }
    if (shell_state::aborted) abort();
  }

  void directory(const std::string& path);
  // True when the directory holds a subdirectory.
  bool files(dos::Search& search, const std::string& path, const std::string& pattern);
  void subdirectories(dos::Search& search, const std::string& path, const std::string& pattern);
};

void Walk::directory(const std::string& path) {
  std::string& pattern = level_buffer(patterns);
  pattern.assign(path).append("*.*");
  if (say) {
    say("\n> Working on " + pattern);
  } else {
    msg_Print("\n> Working on ");
    msg_Print(pattern.c_str());
  }
  ++depth;
  try {
    dos::Search search;
    // The second search goes over the first one's entries again where the
    // files worked on first cannot have changed the listing (an alert's
    // delete would), else the directory is listed again after them.
    search.keep_for_second_pass(ahead.listings == Listings::kUnchanged);
    // A directory without subdirectories is not searched a second time:
    // that search would find nothing to walk.
    if (files(search, path, pattern)) {
      if (ahead.relisting) ahead.relisting();
      subdirectories(search, path, pattern);
    }
    --depth;
  } catch (const std::bad_alloc&) {
    dos::console_print("\nNot enough memory...");
    dos::exit_program(5);
  }
}

bool Walk::files(dos::Search& search, const std::string& path, const std::string& pattern) {
  bool has_subdirectory = false;
  for (bool found = search.first(pattern.c_str(), kEveryKind, dos::Search::Detail::kKindOnly);
       found && keep_going; found = search.next()) {
    const dos::FindResult& f = search.found();
    const bool directory = (f.attributes & dos::kDirectory) != 0;
    if (directory && !is_dot_entry(f.name)) {
      has_subdirectory = true;
      // Opened and listed on another thread while this directory's files
      // are worked on; the second search below comes to it in this order.
      if (!holds_backslash(f.name) && fits_as_directory(path, f.name))
        dos::list_ahead(path, f.name);
    }
    if (!directory && !is_dot_entry(f.name) && extension_matches(f.name)) {
      if (holds_backslash(f.name)) {
        print(kBackslash, path, f.name);
      } else if (path.size() + std::strlen(f.name) > kEntryMax) {
        print(kTooLong, path, f.name);
      } else {
        file_path.assign(path).append(f.name);
        action(file_path.c_str());
      }
    }
    poll();
  }
  return has_subdirectory;
}

void Walk::subdirectories(dos::Search& search, const std::string& path,
                          const std::string& pattern) {
  for (bool found = search.second_pass(pattern.c_str(), kEveryKind, dos::Search::Detail::kKindOnly);
       found && keep_going; found = search.next()) {
    const dos::FindResult& f = search.found();
    if (!is_dot_entry(f.name) && (f.attributes & dos::kDirectory) != 0) {
      if (holds_backslash(f.name)) {
        print(kBackslash, path, f.name, "/");
      } else if (!fits_as_directory(path, f.name)) {
        print(kTooLong, path, f.name, "/");
      } else {
        std::string& subdirectory = level_buffer(subdirectory_paths);
        subdirectory.assign(path).append(f.name).push_back('/');
        directory(subdirectory);
      }
    }
    poll();
  }
}

}  // namespace

void walk_tree(char* path, const FileAction& action) {
  walk_tree(path, action, WalkAhead{});
}

void walk_tree(char* path, const FileAction& action, const WalkAhead& ahead) {
  if (std::strlen(path) > kDirectoryMax - 2) {
    report_skipped(kTooLong, path, "");
    return;
  }
  const std::string start = normalise(path);
  // The normalised path goes back into the caller's 40-character setting
  // only when it fits there; a setting is never left longer than 40.
  if (start.size() <= static_cast<size_t>(kNameLength)) std::strcpy(path, start.c_str());
  // The start path was typed: its directories are found without regard to
  // case, once. Every path below it is built from the names the searches
  // return, the host's own, and taken exactly as they are.
  std::string host_start = start;
  dos::match_case(host_start.data());
  // An ESC typed while a large file is read waits for the walk's next poll.
  platform::PollingOperation polling;
  const dos::ListingAhead listing_ahead(listing_threads());
  Walk walk{action, ahead.say, ahead, true, 0, {}, {}, {}};
  walk.directory(host_start);
}

bool pattern_matches(const char* extension, const char* pattern) {
  int at = 0;  // position in the extension; it stays at the end once there
  for (int i = 0; i < 3; ++i) {
    const char p = pattern[i] == '\0' ? ' ' : pattern[i];
    const char e = extension[at];
    if (p == ' ') return e == '\0';
    if (p == '*') return true;
    if (p == '?') {
      if (e != '\0') ++at;
      continue;
    }
    if (e == '\0') return false;
    if (ascii_upper(p) != ascii_upper(e)) return false;
    ++at;
  }
  return true;
}

namespace {

bool table_end(const char* pattern) {
  return pattern[0] == ' ' || pattern[0] == '\0';
}

bool blank_or_end(char c) {
  return c == ' ' || c == '\0';
}

// The entry "." (a dot and two blanks) stands for the names that have no
// extension, as "*." does in a DOS listing: a Linux program has none.
bool no_extension_entry(const char* pattern) {
  return pattern[0] == '.' && blank_or_end(pattern[1]) && blank_or_end(pattern[2]);
}

}  // namespace

bool extension_matches(const char* name) {
  bool has_dot = false;
  for (int dot = static_cast<int>(std::strlen(name)) - 1; dot >= 1; --dot) {
    if (name[dot] != '.') continue;
    has_dot = true;
    for (int i = 0; i < kExtensionCount && !table_end(settings.extensions[i]); ++i) {
      const char* pattern = settings.extensions[i];
      if (!no_extension_entry(pattern) && pattern_matches(name + dot + 1, pattern)) return true;
    }
  }
  if (has_dot) return false;
  for (int i = 0; i < kExtensionCount && !table_end(settings.extensions[i]); ++i)
    if (no_extension_entry(settings.extensions[i])) return true;
  return false;
}
