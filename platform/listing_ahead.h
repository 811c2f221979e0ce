// Directories opened and listed ahead of a walk, on threads of their own:
// the walk names each subdirectory as its listing shows it, and the search
// that later starts in that subdirectory takes the descriptor and the
// entries read meanwhile instead of opening and reading them on the
// program's thread. Each is opened relative to its parent's search, never
// through a link, exactly as that search would open it.
#pragma once

#include <string_view>
#include <vector>

namespace dos {

// Listings are read ahead while one lives, on at most `threads` threads
// (none: nothing is read ahead). One at a time; what it read and nobody took
// is closed when it ends.
class ListingAhead {
 public:
  explicit ListingAhead(int threads);
  ~ListingAhead();
  ListingAhead(const ListingAhead&) = delete;
  ListingAhead& operator=(const ListingAhead&) = delete;

 private:
  bool owns_ = false;  // this one started the reading
};

// `directory` (a DOS directory path ending in its separator) is being
// searched and holds the subdirectory `name`: it is opened and listed ahead
// when a ListingAhead lives. The subdirectories named last are read first,
// in the order named, as a depth-first walk comes to them.
void list_ahead(std::string_view directory, std::string_view name);

}  // namespace dos

namespace platform {

// What was read ahead for the search of `dos_directory`, waited for when it
// is being read: true with its descriptor (the caller's from now on), the
// entries as getdents gave them, and whether they run to the listing's end.
// False when nothing usable was read ahead: the caller opens and reads it.
bool take_listing_ahead(std::string_view dos_directory, int* fd, std::vector<char>* entries,
                        bool* complete);

// Closes a directory's descriptor that nothing uses any more: on a reading
// thread while listings are read ahead, else now.
void close_directory_soon(int fd);

// Searches that took their listing read ahead, since the program started:
// what shows a test that the reading ahead served them.
long long listings_taken_ahead();

}  // namespace platform
