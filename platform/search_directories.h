// The directories of the directory searches in progress, each with a
// handle of its own, so that a file named in one of them is opened relative
// to that handle instead of by its whole path (the kernel then looks up one
// name, not every component). Safe from several threads: a handle lent out
// stays open until it is given back, even when its search ends meanwhile.
#pragma once

#include <string_view>

namespace platform {

// A search has opened `dos_directory` (the pattern's text before its name
// part, as given) at `host_directory`. Returns a key for search_ended, or -1.
int search_started(std::string_view dos_directory, const char* host_directory);
void search_ended(int key);

// The handle of the search directory that `dos_path`'s directory part names
// exactly, with *name set to its last component; -1 when there is none.
// Every handle lent is given back with give_back.
int lend_directory(std::string_view dos_path, std::string_view* name, int* key);
void give_back(int key);

// Closes every handle and forgets every search (platform::reset_state).
void close_search_directories();

}  // namespace platform
