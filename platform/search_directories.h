// The directories of the directory searches in progress, each with a
// handle of its own, so that a file named in one of them is opened, changed
// or deleted relative to that handle instead of by its whole path (the
// kernel then looks up one name, not every component, and a link swapped
// into the path meanwhile leads nowhere), and a subdirectory is searched by
// descriptor from its parent's handle. Safe from several threads: a handle
// lent out or held stays open until it is given back, even when its search
// ends meanwhile, and goes on serving its directory's files.
#pragma once

#include <string_view>

namespace platform {

// Opens the directory a search is about to list: `dos_directory` (the
// pattern's text before its name part, as given) is the subdirectory `name`
// of a directory being searched, it is opened relative to that one's handle,
// and never through a link; else at `host_directory` as the path was typed.
// -1 when it cannot be opened.
int open_search_directory(std::string_view dos_directory, const char* host_directory);

// A search has opened `dos_directory` as `handle` and lists it. On success
// the entry owns the handle: the search reads it until search_ended and never
// closes it. Returns a key for search_ended, or -1 (the search keeps it).
int search_started(std::string_view dos_directory, int handle);
void search_ended(int key);

// The handle of the directory that `dos_path`'s directory part names
// exactly, with *name set to its last component; -1 when there is none.
// A search in progress is taken before a handle only held. Every handle lent
// is given back with give_back.
int lend_directory(std::string_view dos_path, std::string_view* name, int* key);
void give_back(int key);

// Closes every handle and forgets every search (platform::reset_state).
void close_search_directories();

}  // namespace platform
