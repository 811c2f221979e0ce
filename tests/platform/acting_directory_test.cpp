// The directory of an action found without a link at any step: openat2's
// way and the component by component one agree on every case.
#include "platform/acting_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/testing/test_backend.h"

namespace {

TEST(ActingDirectory, NoLinkAtAnyStepEitherWay) {
  platform::TestBackend host;
  host.write_file("A/B/C/F.EXE", "f");
  host.write_file("OUT/B/C/F.EXE", "out");
  ASSERT_EQ(::symlink(host.host("OUT/B").c_str(), host.host("A/LB").c_str()), 0);
  ASSERT_EQ(::symlink("C", host.host("A/B/LC").c_str()), 0);  // a relative link inside
  struct Case {
    const char* relative;
    bool opens;
  };
  const Case cases[] = {
      {"", true},           {"A", true},         {"A/B/C", true},   {"A//B/./C", true},
      {"A/LB", false},      {"A/LB/C", false},   {"A/B/LC", false}, {"A/B/C/F.EXE", false},
      {"A/MISSING", false}, {"A/B/../B", false}, {"../", false},
  };
  const int root = ::open(host.host("").c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(root, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    for (auto open : {platform::open_directory_no_links, platform::open_directory_stepwise}) {
      const int fd = open(root, c.relative);
      EXPECT_EQ(fd >= 0, c.opens);
      if (fd < 0) continue;
      struct stat st;
      ASSERT_EQ(::fstat(fd, &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      ::close(fd);
    }
  }
  ::close(root);
}

// A file of a path the user typed may be reached through a directory link;
// any other path may not, from the drive root or from the current directory.
TEST(ActingDirectory, TypedPathsMayGoThroughLinksOthersNever) {
  platform::TestBackend host;
  host.write_file("REAL/F.EXE", "f");
  ASSERT_EQ(::symlink(host.host("REAL").c_str(), host.host("VIA").c_str()), 0);
  struct Case {
    const char* path;
    dos::Links links;
    bool found;
  };
  const Case cases[] = {
      {"/REAL/F.EXE", dos::Links::kNone, true},
      {"C:\\REAL\\F.EXE", dos::Links::kNone, true},
      {"REAL/F.EXE", dos::Links::kNone, true},
      {"/VIA/F.EXE", dos::Links::kNone, false},
      {"VIA/F.EXE", dos::Links::kNone, false},
      {"/VIA/F.EXE", dos::Links::kTypedPath, true},
      {"D:/REAL/F.EXE", dos::Links::kTypedPath, false},
      {"/REAL/", dos::Links::kNone, false},
      {"/", dos::Links::kTypedPath, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const platform::ActingDirectory at(c.path, c.links);
    EXPECT_EQ(at.ok(), c.found);
    if (!at.ok()) continue;
    EXPECT_STREQ(at.name(), "F.EXE");
    struct stat st;
    EXPECT_EQ(::fstatat(at.fd(), at.name(), &st, AT_SYMLINK_NOFOLLOW), 0);
  }
}

// A plain delete takes a typed directory link only when told the path was
// typed (a file beside the typed Archive); never the file at a link's place.
TEST(ActingDirectory, RemoveGoesThroughADirectoryLinkOnlyAsTyped) {
  platform::TestBackend host;
  const std::string file = host.write_file("REAL/F.EXE", "f");
  ASSERT_EQ(::symlink(host.host("REAL").c_str(), host.host("VIA").c_str()), 0);
  ASSERT_EQ(::symlink(file.c_str(), host.host("REAL/L.EXE").c_str()), 0);
  EXPECT_FALSE(dos::remove_file("/VIA/F.EXE"));
  EXPECT_FALSE(dos::remove_file("/VIA/L.EXE", dos::Links::kTypedPath));
  EXPECT_TRUE(::access(file.c_str(), F_OK) == 0);
  EXPECT_TRUE(dos::remove_file("/VIA/F.EXE", dos::Links::kTypedPath));
  EXPECT_FALSE(::access(file.c_str(), F_OK) == 0);
}

}  // namespace
