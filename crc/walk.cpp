// The directory walk: depth-first, each directory searched twice (its
// matching files, then its subdirectories), one search state per level.
#include "crc/walk.h"

#include <cstring>
#include <new>

#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/keyboard.h"
#include "settings/settings.h"
#include "shell/message.h"
#include "shell/program_state.h"

namespace {

// A directory path fits 60 characters, so that its search pattern (the path
// and "*.*") fits 64; a file or subdirectory path fits 74.
constexpr int kDirectoryMax = 60;
constexpr int kEntryMax = 74;
constexpr uint8_t kEveryKind = dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kDirectory;

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// Only "." and ".." are passed over. On DOS no other name begins with a dot;
// here such a name is a hidden file or directory, and hidden files are
// walked like any other.
bool is_dot_entry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The relative path becomes rooted; a separator ends it. The caller's
// buffer has room for both.
void normalise(char* path) {
  if (path[0] == '\0') {
    std::strcpy(path, "/");
    return;
  }
  if (!is_separator(path[0]) && path[1] != ':') {
    std::memmove(path + 1, path, std::strlen(path) + 1);
    path[0] = '/';
  }
  const size_t length = std::strlen(path);
  // Also a path of 40 characters or more gets its separator, so that the
  // file paths built from it never run the directory and the name together.
  if (!is_separator(path[length - 1])) std::strcpy(path + length, "/");
}

// `tail` is "/" for a subdirectory, so that the line shows what was skipped.
void report_skipped(const char* reason, const char* directory, const char* name,
                    const char* tail = "") {
  msg_Print(reason);
  msg_Print(directory);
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

struct Walk {
  FileAction action;
  bool keep_going = true;

  void abort() {
    aborted = true;
    keep_going = false;
  }

  // Between entries: a waiting key is read; ESC aborts, any other is
  // dropped. An action may have raised `aborted` meanwhile.
  void poll() {
    if (bios::key_ready() && bios::key_wait() == keys::kEsc) {
      abort();
      return;
    }
    if (aborted) abort();
  }

  void directory(const char* path);
  // True when the directory holds a subdirectory.
  bool files(dos::Search& search, const char* path, const char* pattern);
  void subdirectories(dos::Search& search, const char* path, const char* pattern);
};

void Walk::directory(const char* path) {
  char pattern[kDirectoryMax + 4];
  std::strcpy(pattern, path);
  std::strcat(pattern, "*.*");
  msg_Print("\n> Working on ");
  msg_Print(pattern);
  try {
    dos::Search search;
    // A directory without subdirectories is not searched a second time:
    // that search would find nothing to walk.
    if (files(search, path, pattern)) subdirectories(search, path, pattern);
  } catch (const std::bad_alloc&) {
    dos::console_print("\nNot enough memory...");
    dos::exit_program(5);
  }
}

bool Walk::files(dos::Search& search, const char* path, const char* pattern) {
  char entry[kEntryMax + 1];
  bool has_subdirectory = false;
  for (bool found = search.first(pattern, kEveryKind); found && keep_going; found = search.next()) {
    const dos::FindResult& f = search.found();
    const bool directory = (f.attributes & dos::kDirectory) != 0;
    if (directory && !is_dot_entry(f.name)) has_subdirectory = true;
    if (!directory && !is_dot_entry(f.name) && extension_matches(f.name)) {
      if (holds_backslash(f.name)) {
        report_skipped(kBackslash, path, f.name);
      } else if (std::strlen(path) + std::strlen(f.name) > kEntryMax) {
        report_skipped(kTooLong, path, f.name);
      } else {
        std::strcpy(entry, path);
        std::strcat(entry, f.name);
        action(entry);
      }
    }
    poll();
  }
  return has_subdirectory;
}

void Walk::subdirectories(dos::Search& search, const char* path, const char* pattern) {
  char entry[kEntryMax + 2];
  for (bool found = search.first(pattern, kEveryKind); found && keep_going; found = search.next()) {
    const dos::FindResult& f = search.found();
    if (!is_dot_entry(f.name) && (f.attributes & dos::kDirectory) != 0) {
      // The subdirectory's own path, with its separator, is a directory path.
      if (holds_backslash(f.name)) {
        report_skipped(kBackslash, path, f.name, "/");
      } else if (std::strlen(path) + std::strlen(f.name) + 1 > kDirectoryMax) {
        report_skipped(kTooLong, path, f.name, "/");
      } else {
        std::strcpy(entry, path);
        std::strcat(entry, f.name);
        std::strcat(entry, "/");
        directory(entry);
      }
    }
    poll();
  }
}

}  // namespace

void walk_tree(char* path, FileAction action) {
  if (std::strlen(path) > kDirectoryMax - 2) {
    report_skipped(kTooLong, path, "");
    return;
  }
  char start[kDirectoryMax + 1];
  std::strcpy(start, path);
  normalise(start);
  // The normalised path goes back into the caller's 40-character setting
  // only when it fits there; a setting is never left longer than 40.
  if (std::strlen(start) <= static_cast<size_t>(kNameLength)) std::strcpy(path, start);
  Walk walk{action};
  walk.directory(start);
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
    if (upper(p) != upper(e)) return false;
    ++at;
  }
  return true;
}

bool extension_matches(const char* name) {
  for (int dot = static_cast<int>(std::strlen(name)) - 1; dot >= 1; --dot) {
    if (name[dot] != '.') continue;
    for (int i = 0; i < kExtensionCount; ++i) {
      const char* pattern = settings.extensions[i];
      if (pattern[0] == ' ' || pattern[0] == '\0') break;  // the end of the table
      if (pattern_matches(name + dot + 1, pattern)) return true;
    }
  }
  return false;
}
