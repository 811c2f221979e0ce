// A directory of the path swapped for a link to a directory outside, just
// after the fresh file is made: the rename, the note and its removal stay in
// the directory that was found, and the outside one is left as it was.
#include "platform/fresh_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"

namespace {

namespace fs = std::filesystem;

std::string read_host(const std::string& host_path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(host_path.c_str(), "rb")) {
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

// Every entry of a directory tree and the bytes of each file (links by
// their target), for a before and after comparison.
std::map<std::string, std::string> snapshot(const std::string& directory) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = fs::relative(entry.path(), directory).string();
    if (entry.is_symlink())
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      entries[name] = read_host(entry.path().string());
    else
      entries[name] = "<dir>";
  }
  return entries;
}

struct Swap {
  const char* what;
  const char* swapped;  // the component turned into a link, below the root
  const char* moved;    // where the real directory goes
  const char* result;   // the file's place in the moved tree
};
constexpr Swap kSwaps[] = {
    {"the file's directory", "TOP/DIR", "TOP/DIR.MOVED", "TOP/DIR.MOVED/F.DAT"},
    {"a directory above it", "TOP", "TOP.MOVED", "TOP.MOVED/DIR/F.DAT"},
};

struct Action {
  const char* what;
  std::function<bool()> act;
  bool note;        // a note made and removed beside the file, which stays
  bool note_stays;  // the old note beside the file is still there after
};

class FreshFileSwap : public ::testing::Test {
 protected:
  platform::TestBackend host;

  // OUTSIDE mirrors the tree, so that a path through the link names a file
  // there of every name the action uses.
  void lay_out() {
    for (const char* top : {"TOP", "OUTSIDE"}) {
      const std::string dir = std::string(top) + "/DIR/";
      host.write_file(dir + "F.DAT", std::string(top) + " old");
      host.write_file(dir + "F.DAT.jnl", std::string(top) + " note");
    }
  }

  // Once the first fresh file is made, `swap` turns its component into a
  // link to OUTSIDE's of the same place.
  void swap_on_fresh_file(const Swap& swap) {
    host.on_fresh_file = [this, swap](const char*) {
      ASSERT_EQ(::rename(host.host(swap.swapped).c_str(), host.host(swap.moved).c_str()), 0);
      const std::string outside = host.host("OUTSIDE" + std::string(swap.swapped).substr(3));
      ASSERT_EQ(::symlink(outside.c_str(), host.host(swap.swapped).c_str()), 0);
    };
  }
};

TEST_F(FreshFileSwap, ADirectorySwappedForALinkAfterTheFreshFileKeepsEveryStepWhereItWas) {
  const Action actions[] = {
      {"a fresh stream committed",
       [] {
         std::FILE* fresh = dos::open_fresh("/TOP/DIR/F.DAT");
         return fresh != nullptr && std::fputs("new", fresh) >= 0 &&
                dos::commit_fresh(fresh, ".jnl");
       },
       false, false},
      {"a whole file replaced", [] { return dos::replace_file("/TOP/DIR/F.DAT", "new", 3, true); },
       false, true},
      {"a note written",
       [] {
         const dos::Beside at("/TOP/DIR/F.DAT");
         return dos::write_note(at, ".jnl", "new", 3) && dos::remove_note(at, ".jnl");
       },
       true, false},
  };
  for (const Swap& swap : kSwaps) {
    for (const Action& action : actions) {
      SCOPED_TRACE(std::string(action.what) + ", " + swap.what + " swapped");
      for (const char* top : {"TOP", "TOP.MOVED", "OUTSIDE"}) fs::remove_all(host.host(top));
      lay_out();
      const auto outside = snapshot(host.host("OUTSIDE"));
      swap_on_fresh_file(swap);
      EXPECT_TRUE(action.act());
      EXPECT_FALSE(host.on_fresh_file) << "no fresh file was made";
      EXPECT_EQ(snapshot(host.host("OUTSIDE")), outside);
      const std::string result = host.host(swap.result);
      // The file replaced in the moved directory, or the note made and
      // removed there; no fresh name left behind, and the old file's note
      // gone with a committed stream.
      EXPECT_EQ(read_host(result), action.note ? "TOP old" : "new");
      EXPECT_FALSE(fs::exists(fs::symlink_status(result + ".new")));
      EXPECT_FALSE(fs::exists(fs::symlink_status(result + ".jnl.new")));
      EXPECT_EQ(fs::exists(result + ".jnl"), action.note_stays);
    }
  }
}

}  // namespace
