#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/dos_files.h"
#include "platform/search_directories.h"
#include "platform/testing/test_backend.h"

namespace {

// Every name a search returns, in a set: the host's directory order is its own.
std::set<std::string> find_all(const char* pattern, uint8_t mask,
                               dos::Search::Detail detail = dos::Search::Detail::kFull) {
  std::set<std::string> names;
  dos::Search search;
  for (bool more = search.first(pattern, mask, detail); more; more = search.next())
    names.insert(search.found().name);
  return names;
}

using Names = std::set<std::string>;
constexpr uint8_t kAll = dos::kHidden | dos::kSystem | dos::kDirectory;

TEST(WildcardMatch, NameAndExtensionMatchSeparately) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.*", "FORMAT.COM", true},
      {"*.*", "README", true},  // no dot: an empty extension
      {"*.*", "archive.tar.gz", true},
      {"*", "README", true},
      {"*", "FORMAT.COM", false},  // "*" alone is a name without extension
      {"*.S?", "virus.s1", true},
      {"*.S?", "virus.S", true},  // "?" may also take nothing at the end
      {"*.S?", "virus.s12", false},
      {"*.S?", "virus.exe", false},
      {"*.S?", "virus", false},
      {"*.com", "FORMAT.COM", true},
      {"FORMAT.COM", "format.com", true},
      {"F?RMAT.*", "FORMAT.EXE", true},
      {"F?RMAT.*", "FRMAT.EXE", false},  // "?" inside a name takes one character
      {"A*Z.EXE", "ABC.EXE", true},      // what follows "*" in a part is not looked at
      {"*.EX?", "A.EXE", true},
      {"*.EXE", "A.EXE.BAK", false},  // the extension is after the last dot
      {"", "A.EXE", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

class DosSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"FORMAT.COM", "Setup.Exe", "README", "virus.s1", "other.S2",
                             "long.s12", "SUB/INNER.EXE", ".profile"})
      host.write_file(std::string("FIX/") + name, "1234");
  }
  platform::TestBackend host;
};

TEST_F(DosSearch, StarDotStarFindsEveryFileAsTheHostStoresIt) {
  EXPECT_EQ(find_all("/FIX/*.*", 0),
            (Names{"FORMAT.COM", "Setup.Exe", "README", "virus.s1", "other.S2", "long.s12"}));
}

TEST_F(DosSearch, StarDotSQuestionFindsSampleFiles) {
  EXPECT_EQ(find_all("/FIX/*.S?", 0), (Names{"virus.s1", "other.S2"}));
  EXPECT_EQ(find_all("C:\\FIX\\*.EXE", 0), (Names{"Setup.Exe"}));
  // The wildcards ignore case; the directory is a host name, taken as written.
  EXPECT_EQ(find_all("/fix/*.S?", 0), Names{});
}

TEST_F(DosSearch, MaskAddsDirectoriesAndHiddenFiles) {
  EXPECT_EQ(find_all("/FIX/*.*", dos::kDirectory),
            (Names{"FORMAT.COM", "Setup.Exe", "README", "virus.s1", "other.S2", "long.s12", "SUB",
                   ".", ".."}));
  EXPECT_EQ(
      find_all("/FIX/*.*", dos::kHidden),
      (Names{"FORMAT.COM", "Setup.Exe", "README", "virus.s1", "other.S2", "long.s12", ".profile"}));
  EXPECT_EQ(find_all("/FIX/*.*", dos::kVolume), Names{});
}

TEST_F(DosSearch, TheDriveRootHasNoDotEntries) {
  host.write_file("ROOT.EXE", "x");
  EXPECT_EQ(find_all("/*.*", kAll), (Names{"ROOT.EXE", "FIX"}));
  EXPECT_EQ(find_all("*.*", kAll), (Names{"ROOT.EXE", "FIX"}));  // current directory
}

TEST_F(DosSearch, ResultCarriesAttributesAndSize) {
  ASSERT_TRUE(dos::set_attributes("/FIX/FORMAT.COM", dos::kReadOnly));
  dos::Search search;
  ASSERT_TRUE(search.first("/FIX/FORMAT.COM", 0));
  EXPECT_STREQ(search.found().name, "FORMAT.COM");
  EXPECT_EQ(search.found().attributes, dos::kReadOnly);
  EXPECT_EQ(search.found().size, 4u);
  EXPECT_FALSE(search.next());
  ASSERT_TRUE(search.first("/FIX/SUB", dos::kDirectory));
  EXPECT_EQ(search.found().attributes, dos::kDirectory);
  ASSERT_TRUE(search.first("/FIX/.PROFILE", dos::kHidden));
  EXPECT_EQ(search.found().attributes, dos::kHidden);
}

TEST_F(DosSearch, OnlyDirectoriesAndRegularFilesAreReturned) {
  host.write_file("KINDS/PLAIN.EXE", "12345");
  host.make_dir("KINDS/REAL");
  const std::string dir = host.host("KINDS");
  ASSERT_EQ(::symlink(".", (dir + "/LOOP").c_str()), 0);
  ASSERT_EQ(::symlink("REAL", (dir + "/DIRLINK").c_str()), 0);
  ASSERT_EQ(::symlink("NOWHERE.EXE", (dir + "/DANGLING.EXE").c_str()), 0);
  ASSERT_EQ(::symlink("PLAIN.EXE", (dir + "/FILELINK.EXE").c_str()), 0);
  ASSERT_EQ(::symlink("SELF.EXE", (dir + "/SELF.EXE").c_str()), 0);  // a link loop of its own
  ASSERT_EQ(::symlink("/dev/null", (dir + "/NULL.EXE").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir + "/PIPE.EXE").c_str(), 0644), 0);
  // A device node of its own where the machine lets us make one.
  (void)::mknod((dir + "/DEVICE.EXE").c_str(), S_IFCHR | 0644, makedev(1, 3));

  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string sock_path = dir + "/SOCK.EXE";
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, sock_path.c_str(), sock_path.size() + 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  // As `find -type f` and `-type d` see them: no link of any kind.
  EXPECT_EQ(find_all("/KINDS/*.*", kAll), (Names{".", "..", "PLAIN.EXE", "REAL"}));
  // The kinds from the listing leave out exactly what the full look does.
  EXPECT_EQ(find_all("/KINDS/*.*", kAll, dos::Search::Detail::kKindOnly),
            find_all("/KINDS/*.*", kAll));
  dos::Search search;
  EXPECT_FALSE(search.first("/KINDS/FILELINK.EXE", 0));
  ASSERT_TRUE(search.first("/KINDS/PLAIN.EXE", 0));
  EXPECT_EQ(search.found().size, 5u);
  ::close(sock);
}

TEST_F(DosSearch, EachSearchKeepsItsOwnState) {
  dos::Search outer;
  Names outer_names, inner_names;
  for (bool more = outer.first("/FIX/*.*", dos::kDirectory); more; more = outer.next()) {
    outer_names.insert(outer.found().name);
    dos::Search inner;
    for (bool in = inner.first("/FIX/SUB/*.*", 0); in; in = inner.next())
      inner_names.insert(inner.found().name);
  }
  EXPECT_EQ(outer_names.size(), 9u);
  EXPECT_EQ(inner_names, Names{"INNER.EXE"});
}

TEST_F(DosSearch, FirstAgainRestartsAndExhaustedSearchStaysDone) {
  dos::Search search;
  ASSERT_TRUE(search.first("/FIX/SUB/*.*", 0));
  EXPECT_FALSE(search.next());
  EXPECT_FALSE(search.next());
  ASSERT_TRUE(search.first("/FIX/SUB/*.*", 0));
  EXPECT_STREQ(search.found().name, "INNER.EXE");
}

TEST_F(DosSearch, MissingDirectoryOrDriveFindsNothing) {
  EXPECT_EQ(find_all("/NOPE/*.*", kAll), Names{});
  EXPECT_EQ(find_all("D:/FIX/*.*", kAll), Names{});
  EXPECT_EQ(find_all("/FIX/", kAll), Names{});
  EXPECT_EQ(find_all("/FIX/*.BAT", kAll), Names{});
}

// With the kinds from the listing, a search tells files from directories and
// hidden names as the full look does, and leaves the rest out.
TEST_F(DosSearch, KindsFromTheListingMatchTheFullLook) {
  ASSERT_TRUE(dos::set_attributes("/FIX/FORMAT.COM", dos::kReadOnly));
  struct Case {
    const char* pattern;
    uint8_t mask;
  };
  const Case cases[] = {{"/FIX/*.*", kAll},
                        {"/FIX/*.*", 0},
                        {"/FIX/*.COM", kAll},
                        {"/FIX/SUB", dos::kDirectory},
                        {"/FIX/.PROFILE", dos::kHidden},
                        {"/FIX/.PROFILE", 0}};
  for (const Case& c : cases) {
    std::set<std::pair<std::string, int>> full, kinds;
    dos::Search search;
    for (bool more = search.first(c.pattern, c.mask); more; more = search.next())
      full.insert({search.found().name, search.found().attributes & ~dos::kReadOnly});
    for (bool more = search.first(c.pattern, c.mask, dos::Search::Detail::kKindOnly); more;
         more = search.next())
      kinds.insert({search.found().name, search.found().attributes});
    EXPECT_EQ(kinds, full) << c.pattern << " with mask " << int{c.mask};
  }
}

// A file of a directory being searched is opened relative to the search's
// own handle: it is found there even after the directory was renamed, and
// only while the search lasts.
TEST_F(DosSearch, FilesOfASearchedDirectoryAreOpenedRelativeToIt) {
  host.write_file("WALK/F.EXE", "1234");
  {
    dos::Search search;
    ASSERT_TRUE(search.first("/WALK/*.*", 0));
    ASSERT_EQ(std::rename(host.host("WALK").c_str(), host.host("MOVED").c_str()), 0);
    const int handle = dos::open_read("/WALK/F.EXE");
    EXPECT_GE(handle, 0);
    dos::close(handle);
    EXPECT_LT(dos::open_read("/OTHER/F.EXE"), 0);
  }
  EXPECT_LT(dos::open_read("/WALK/F.EXE"), 0);
  const int moved = dos::open_read("/MOVED/F.EXE");
  EXPECT_GE(moved, 0);
  dos::close(moved);
}

// A directory's handle lent to an open stays good until it is given back,
// also when its search ends meanwhile (another thread's open, say).
TEST_F(DosSearch, ALentDirectoryOutlivesItsSearch) {
  host.write_file("LENT/F.EXE", "1234");
  std::string_view name;
  int key = -1;
  int directory = -1;
  {
    dos::Search search;
    ASSERT_TRUE(search.first("/LENT/*.*", 0));
    directory = platform::lend_directory("/LENT/F.EXE", &name, &key);
    ASSERT_GE(directory, 0);
    EXPECT_EQ(name, "F.EXE");
  }
  const int file = ::openat(directory, "F.EXE", O_RDONLY);
  EXPECT_GE(file, 0);
  ::close(file);
  platform::give_back(key);
  EXPECT_LT(platform::lend_directory("/LENT/F.EXE", &name, &key), 0);
}

// A hold taken during a search opens its directory's files relative to the
// handle as the search had it, after the search ended and the path was
// swapped for a link elsewhere; the open tells the identity of the file it
// opened. A path of another directory, or deeper, is not the hold's.
TEST_F(DosSearch, AHoldOpensItsDirectorysFilesAsTheSearchReachedThem) {
  host.write_file("HELD/F.EXE", "1234");
  host.write_file("HELD/SUB/G.EXE", "5678");
  host.write_file("ELSE/F.EXE", "other");
  std::unique_ptr<dos::DirectoryHold> hold;
  {
    dos::Search search;
    ASSERT_TRUE(search.first("/HELD/*.*", 0));
    hold = std::make_unique<dos::DirectoryHold>("/HELD/F.EXE");
  }
  ASSERT_EQ(std::rename(host.host("HELD").c_str(), host.host("MOVED").c_str()), 0);
  ASSERT_EQ(::symlink(host.host("ELSE").c_str(), host.host("HELD").c_str()), 0);
  long long length = 0;
  dos::FileId id;
  const int handle = dos::open_read("/HELD/F.EXE", &length, &id, hold.get());
  ASSERT_GE(handle, 0);
  EXPECT_EQ(length, 4);
  EXPECT_TRUE(id.known());
  EXPECT_EQ(id, dos::file_id(handle));
  dos::close(handle);
  std::string_view name;
  EXPECT_FALSE(hold->holds_directory_of("/HELD/SUB/G.EXE", &name));
  EXPECT_FALSE(hold->holds_directory_of("/ELSE/F.EXE", &name));
  EXPECT_FALSE(hold->holds_directory_of("/HELD/..", &name));
  EXPECT_LT(dos::open_read("/HELD/SUB/G.EXE", &length, &id, hold.get()), 0);
}

// A listing longer than one read of the kernel's is found whole.
TEST_F(DosSearch, AListingOfManyReadsIsFoundWhole) {
  std::set<std::string> made;
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "A_LONGER_NAME_FOR_MANY_BYTES_" + std::to_string(i) + ".EXE";
    host.write_file("MANY/" + name, "");
    made.insert(name);
  }
  std::set<std::string> found;
  dos::Search search;
  for (bool more = search.first("/MANY/*.*", 0, dos::Search::Detail::kKindOnly); more;
       more = search.next())
    found.insert(search.found().name);
  EXPECT_EQ(found, made);
}

// A search kept for a second pass goes over its first listing again (a
// directory made in between is not in it); without keeping, or after a
// different first pass, the directory is listed again.
TEST_F(DosSearch, ASecondPassGoesOverTheFirstListing) {
  host.write_file("TWICE/A/F.EXE", "x");
  host.write_file("TWICE/B/F.EXE", "x");
  const auto passes = [&](bool keep) {
    dos::Search search;
    search.keep_for_second_pass(keep);
    Names first, second;
    for (bool more = search.first("/TWICE/*.*", dos::kDirectory); more; more = search.next())
      first.insert(search.found().name);
    std::filesystem::create_directory(host.host("TWICE/C"));
    for (bool more = search.second_pass("/TWICE/*.*", dos::kDirectory); more; more = search.next())
      second.insert(search.found().name);
    std::filesystem::remove(host.host("TWICE/C"));
    EXPECT_EQ(first, (Names{".", "..", "A", "B"}));
    return second;
  };
  EXPECT_EQ(passes(true), (Names{".", "..", "A", "B"}));
  EXPECT_EQ(passes(false), (Names{".", "..", "A", "B", "C"}));
}

}  // namespace
