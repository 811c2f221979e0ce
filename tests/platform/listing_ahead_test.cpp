#include "platform/listing_ahead.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"

namespace {

using Names = std::set<std::string>;

Names find_all(const std::string& pattern) {
  Names names;
  dos::Search search;
  for (bool more = search.first(pattern.c_str(), dos::kDirectory, dos::Search::Detail::kKindOnly);
       more; more = search.next()) {
    const std::string name = search.found().name;
    if (name != "." && name != "..") names.insert(name);
  }
  return names;
}

int open_descriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator{}));
}

class ListingAhead : public ::testing::Test {
 protected:
  // Names every subdirectory of `directory` while its search lasts, as the
  // walk does, and returns what each one's own search then finds.
  std::map<std::string, Names> walk_one_level(const std::string& directory,
                                              std::chrono::milliseconds pause = {}) {
    std::map<std::string, Names> seen;
    Names subdirectories;
    {
      dos::Search search;
      for (bool more = search.first((directory + "*.*").c_str(), dos::kDirectory,
                                    dos::Search::Detail::kKindOnly);
           more; more = search.next()) {
        const dos::FindResult& f = search.found();
        const std::string name = f.name;
        if ((f.attributes & dos::kDirectory) && name != "." && name != "..") {
          dos::list_ahead(directory, name);
          subdirectories.insert(name);
        }
      }
    }
    std::this_thread::sleep_for(pause);
    for (const std::string& name : subdirectories) seen[name] = find_all(directory + name + "/*.*");
    return seen;
  }

  platform::TestBackend host;
};

// The listings read ahead are the directories' own, whole, also one longer
// than what is read ahead (it is read on by its search), and the searches
// took them from the reading ahead.
TEST_F(ListingAhead, SearchesFindWhatTheyWouldFindAlone) {
  std::map<std::string, Names> made;
  for (int d = 0; d < 20; ++d) {
    const std::string sub = "S" + std::to_string(d);
    for (int f = 0; f < 3; ++f) {
      host.write_file("TOP/" + sub + "/F" + std::to_string(f) + ".EXE", "x");
      made[sub].insert("F" + std::to_string(f) + ".EXE");
    }
  }
  // Well over what is read ahead of one directory.
  for (int f = 0; f < 5000; ++f) {
    const std::string name = "A_NAME_LONG_ENOUGH_TO_FILL_THE_LISTING_" + std::to_string(f);
    host.write_file("TOP/BIG/" + name, "");
    made["BIG"].insert(name);
  }
  const std::map<std::string, Names> alone = walk_one_level("/TOP/");
  EXPECT_EQ(alone, made);
  const long long before = platform::listings_taken_ahead();
  {
    const dos::ListingAhead ahead(3);
    // Time for the reading to go ahead; what it has not begun the searches
    // list themselves.
    EXPECT_EQ(walk_one_level("/TOP/", std::chrono::milliseconds(300)), made);
  }
  EXPECT_GT(platform::listings_taken_ahead() - before, 0);
}

// A subdirectory named ahead is opened from its parent's search and never
// through a link: one swapped in before it is read leads nowhere.
TEST_F(ListingAhead, ALinkInADirectorysPlaceIsNotFollowed) {
  host.write_file("TOP/REAL/F.EXE", "x");
  host.write_file("OUTSIDE/SECRET.EXE", "x");
  ASSERT_EQ(::symlink(host.host("OUTSIDE").c_str(), host.host("TOP/LINK").c_str()), 0);
  const dos::ListingAhead ahead(2);
  {
    dos::Search search;
    ASSERT_TRUE(search.first("/TOP/*.*", dos::kDirectory));
    dos::list_ahead("/TOP/", "LINK");
    dos::list_ahead("/TOP/", "REAL");
    EXPECT_EQ(find_all("/TOP/LINK/*.*"), Names{});
    EXPECT_EQ(find_all("/TOP/REAL/*.*"), Names{"F.EXE"});
  }
}

// What was named and never searched is closed when the reading ends; a
// directory named outside any search is not read.
TEST_F(ListingAhead, NothingStaysOpen) {
  for (int d = 0; d < 50; ++d) host.write_file("TOP/S" + std::to_string(d) + "/F.EXE", "x");
  const int open_before = open_descriptors();
  {
    const dos::ListingAhead ahead(4);
    dos::list_ahead("/TOP/", "S0");  // no search of /TOP/ yet: nothing to open it from
    dos::Search search;
    ASSERT_TRUE(search.first("/TOP/*.*", dos::kDirectory));
    for (int d = 0; d < 50; ++d) dos::list_ahead("/TOP/", "S" + std::to_string(d));
    EXPECT_EQ(find_all("/TOP/S7/*.*"), Names{"F.EXE"});
  }
  EXPECT_EQ(open_descriptors(), open_before);
}

}  // namespace
