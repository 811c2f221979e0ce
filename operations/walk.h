// The directory walk shared by Write, Track, and Lock and Unlock of a
// directory: depth-first, files first, then subdirectories, with the
// keyboard polled between entries (ESC aborts).
#pragma once

#include <functional>
#include <string>

// The work done on each file; it carries its own state (the Archive of a
// Write, the sample of a Track).
using FileAction = std::function<void(const char* path)>;

// Normalises `path` in place (it must have room for two more characters:
// a leading and a trailing "/"), then hands every matching file to `action`.
// A directory path holds at most 60 characters and a file path at most 74;
// longer ones are reported and skipped.
// A normalised path longer than 40 characters is walked but not written
// back, so that a 40-character setting never grows.
void walk_tree(char* path, const FileAction& action);
// The same for an action that works ahead of what it shows: when `say` is
// given, the walk's own lines ("> Working on", a name skipped) go to it
// instead of the message window, so that they show in their turn; `poll`, when
// given, is called between entries instead of the keyboard poll, with the
// number of directories being walked, and true from it stops the walk as an
// ESC does (after a stop the walk polls once more in each enclosing
// directory as it leaves it); `relisting`, when given, is called before a
// directory is listed again for its subdirectories, so that what the action
// did to that directory's files (a file deleted) is done by then.
// `listings` kUnchanged says the action never adds or removes a file (it
// reads files or changes their modes): the walk then goes over a
// directory's first listing again for its subdirectories instead of listing
// it twice. The polls between entries are the same either way.
enum class Listings { kMayChange, kUnchanged };
using WalkLines = std::function<void(const std::string& line)>;
struct WalkAhead {
  WalkLines say;
  std::function<bool(int depth)> poll;
  std::function<void()> relisting;
  Listings listings = Listings::kMayChange;
};
void walk_tree(char* path, const FileAction& action, const WalkAhead& ahead);

// The name's extension (after a dot past its first character) matches the
// extension table; a name without one is taken only by the entry "." (a dot
// and two blanks), which takes no name that has one.
bool extension_matches(const char* name);
// One extension against one 3-character pattern ("?", "*", blanks).
bool pattern_matches(const char* extension, const char* pattern);
