#include "operations/walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crc/file_crc.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

bool window_shows(const std::string& text) {
  for (const std::string& line : picture::window_lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// The names of a directory in the order the file system gives them.
std::vector<std::string> directory_order(const char* pattern) {
  std::vector<std::string> names;
  dos::Search search;
  for (bool found = search.first(pattern, 0x17); found; found = search.next())
    names.emplace_back(search.found().name);
  return names;
}

class WalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_program_state();
    msg_Clear();
  }

  // Walks from a copy of `start` in a settings-sized buffer; every file
  // handed on is recorded in `visited`, then `also` runs on it.
  std::string walk(const char* start, const FileAction& also = nullptr) {
    char path[kNameBuffer] = {};
    std::strcpy(path, start);
    walk_tree(path, [&](const char* file) {
      visited.emplace_back(file);
      if (also) also(file);
    });
    return path;
  }

  platform::TestBackend host;
  std::vector<std::string> visited;
};

TEST(PatternMatchesTest, TableOfPatterns) {
  struct Case {
    const char* pattern;
    const char* extension;
    bool match;
  };
  const Case cases[] = {
      {"EXE", "EXE", true}, {"EXE", "exe", true},      {"EXE", "EXEC", true}, {"EXE", "EX", false},
      {"C  ", "C", true},   {"C  ", "COM", false},     {"C* ", "C", true},    {"C* ", "COM", true},
      {"C* ", "CPP", true}, {"C* ", "BAT", false},     {"B?T", "BAT", true},  {"B?T", "BIT", true},
      {"B?T", "BT", false}, {"CO?", "CO", true},       {"CO?", "COM", true},  {"CO?", "C", false},
      {"*  ", "", true},    {"*  ", "ANYTHING", true}, {"???", "", true},     {"EXE", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pattern_matches(c.extension, c.pattern), c.match)
        << c.pattern << " / " << c.extension;
}

TEST(ExtensionMatchesTest, NamesAgainstTheTable) {
  set_default_settings();
  EXPECT_TRUE(extension_matches("PROG.EXE"));
  EXPECT_TRUE(extension_matches("prog.com"));
  EXPECT_TRUE(extension_matches("OLD.EXE.BAK"));  // the dot before EXE is tried too
  EXPECT_FALSE(extension_matches("DATA.DAT"));
  EXPECT_FALSE(extension_matches("README"));
  EXPECT_FALSE(extension_matches(".EXE"));  // a dot in the first place is no extension dot
  std::strcpy(settings.extensions[0], "*  ");
  EXPECT_TRUE(extension_matches("DATA.DAT"));
  EXPECT_FALSE(extension_matches("README"));  // no dot: never, even with "*"
}

TEST(ExtensionMatchesTest, BlankEntryEndsTheTable) {
  set_default_settings();
  std::strcpy(settings.extensions[0], "EXE");
  std::strcpy(settings.extensions[1], "   ");
  std::strcpy(settings.extensions[2], "BAT");
  EXPECT_TRUE(extension_matches("A.EXE"));
  EXPECT_FALSE(extension_matches("A.BAT"));
}

// The entry "." takes the names without an extension (no dot after the
// first character) and none that has one; the other entries keep taking
// names by their extension alone.
TEST(ExtensionMatchesTest, TheNoExtensionEntry) {
  struct Case {
    std::vector<const char*> table;
    const char* name;
    bool match;
  };
  const std::vector<const char*> with_dot = {"EXE", ".  ", "BAT"};
  const Case cases[] = {
      {with_dot, "hello", true},
      {with_dot, "README", true},
      {with_dot, ".profile", true},  // a leading dot is no extension dot
      {with_dot, "X.EXE", true},
      {with_dot, "x.bat", true},
      {with_dot, "lib.so", false},
      {with_dot, "a.", false},  // a dot and nothing after it is still a dot
      {with_dot, "A..", false},
      {with_dot, "tar.gz.old", false},
      {with_dot, "OLD.EXE.BAK", true},  // by "EXE", never by "."
      {with_dot, ".a.txt", false},
      {{".  "}, "hello", true},
      {{".  "}, "X.EXE", false},
      {{". \0"}, "hello", true},  // a short entry is filled with blanks
      {{"*  ", ".  "}, "hello", true},
      {{"*  "}, "hello", false},
      {{".? "}, "hello", false},  // a pattern that begins with a dot is no such entry
      {{".E "}, "hello", false},
      {{"EXE", "   ", ".  "}, "hello", false},                // behind a blank entry: not consulted
      {{"EXE", "COM", "BAT", "SYS", "BAS"}, "hello", false},  // the default table
  };
  for (const Case& c : cases) {
    set_default_settings();
    for (int i = 0; i < kExtensionCount; ++i)
      std::memcpy(settings.extensions[i], i < static_cast<int>(c.table.size()) ? c.table[i] : "   ",
                  4);
    EXPECT_EQ(extension_matches(c.name), c.match) << c.name << " with " << c.table[0];
  }
}

// Every walker takes its files here: with "." in the table the walk hands on
// the extensionless files, hidden ones too, and still only descends into
// directories whatever their names.
TEST_F(WalkTest, TheNoExtensionEntryTakesExtensionlessFiles) {
  std::strcpy(settings.extensions[5], ".  ");
  host.write_file("usr/bin/cc", "c");
  host.write_file("usr/bin/.hidden", "h");
  host.write_file("usr/bin/tool.sh", "s");
  host.write_file("usr/bin/START.BAT", "b");
  host.write_file("usr/bin/lib/x.so", "x");
  walk("/usr/bin");
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited,
            (std::vector<std::string>{"/usr/bin/.hidden", "/usr/bin/START.BAT", "/usr/bin/cc"}));
  EXPECT_TRUE(window_shows("> Working on \\usr\\bin\\lib\\*.*"));
}

TEST_F(WalkTest, FilesFirstThenSubdirectoriesDepthFirst) {
  host.write_file("A.EXE", "a");
  host.write_file("Z.BAT", "z");
  host.write_file("SUB/B.COM", "b");
  host.write_file("SUB/DEEP/C.SYS", "c");
  std::vector<std::string> expected;
  for (const std::string& name : directory_order("/*.*"))
    if (name != "SUB") expected.push_back("/" + name);
  expected.push_back("/SUB/B.COM");
  expected.push_back("/SUB/DEEP/C.SYS");
  walk("/");
  EXPECT_EQ(visited, expected);
  EXPECT_FALSE(shell_state::aborted);
}

// An action that leaves the listings as they are lets the walk go over a
// directory's first listing again for its subdirectories: the same files in
// the same order, the same lines, and an ESC pushed after as many polls stops
// it at the same file.
TEST_F(WalkTest, AKeptListingWalksAsAListingMadeAgain) {
  for (const char* name : {"A.EXE", "SUB/B.COM", "SUB/DEEP/C.SYS", "SUB/DEEP/D.EXE", "SUB/E/F.EXE",
                           "OTHER/G.EXE", "OTHER/H/I.EXE", "J.COM"})
    host.write_file(name, "x");
  const auto walk_with = [&](Listings listings, int esc_after_polls) {
    reset_program_state();
    msg_Clear();
    visited.clear();
    if (esc_after_polls >= 0) host.type_after_polls(esc_after_polls, keys::kEsc);
    char path[kNameBuffer] = "/";
    walk_tree(
        path, [&](const char* file) { visited.emplace_back(file); },
        WalkAhead{{}, {}, {}, listings});
    return std::make_pair(visited, picture::window_lines());
  };
  for (int esc = -1; esc < 24; ++esc) {
    SCOPED_TRACE(esc);
    const auto again = walk_with(Listings::kMayChange, esc);
    EXPECT_EQ(walk_with(Listings::kUnchanged, esc), again);
    if (esc < 0) {
      EXPECT_EQ(again.first.size(), 8u);
    }
  }
}

TEST_F(WalkTest, DirectoryNamedLikeAProgramIsWalkedNotTaken) {
  host.write_file("P/PROG.EXE", "p");
  host.write_file("P/DATA.DAT", "d");
  host.write_file("P/README", "r");
  host.write_file("P/TOOLS.EXE/T.COM", "t");
  walk("/P");
  EXPECT_EQ(visited, (std::vector<std::string>{"/P/PROG.EXE", "/P/TOOLS.EXE/T.COM"}));
  EXPECT_TRUE(window_shows("> Working on \\P\\*.*"));
  EXPECT_TRUE(window_shows("> Working on \\P\\TOOLS.EXE\\*.*"));
}

TEST_F(WalkTest, HiddenAndReadOnlyFilesAreTaken) {
  host.write_file(".HIDDEN.EXE", "h");
  host.write_file(".CONFIG/IN.COM", "i");  // a hidden directory is walked too
  host.write_file("RO.SYS", "r");
  ASSERT_TRUE(dos::set_attributes("/RO.SYS", dos::kReadOnly));
  ASSERT_NE(dos::get_attributes("/.HIDDEN.EXE") & dos::kHidden, 0);
  walk("/");
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<std::string>{"/.CONFIG/IN.COM", "/.HIDDEN.EXE", "/RO.SYS"}));
}

TEST_F(WalkTest, StartPathIsNormalisedInPlace) {
  host.write_file("DOS/FORMAT.COM", "f");
  EXPECT_EQ(walk("DOS"), "/DOS/");
  EXPECT_EQ(visited, (std::vector<std::string>{"/DOS/FORMAT.COM"}));
  EXPECT_EQ(walk(""), "/");
  EXPECT_EQ(walk("C:/DOS"), "C:/DOS/");
  EXPECT_EQ(visited.back(), "C:/DOS/FORMAT.COM");
  EXPECT_EQ(walk("\\DOS\\"), "\\DOS\\");
  // Forty characters get their separator too, for the walk; the caller's
  // text is left as it was rather than grow past 40.
  const std::string forty = "/" + std::string(39, 'D');
  host.write_file(forty.substr(1) + "/IN.EXE", "i");
  EXPECT_EQ(walk(forty.c_str()), forty);
  EXPECT_EQ(visited.back(), forty + "/IN.EXE");
  const std::string relative = std::string(40, 'R');
  host.write_file(relative + "/IN.EXE", "i");
  EXPECT_EQ(walk(relative.c_str()), relative);
  EXPECT_EQ(visited.back(), "/" + relative + "/IN.EXE");
}

TEST_F(WalkTest, MissingDirectoryEndsQuietly) {
  walk("/NOWHERE");
  EXPECT_TRUE(visited.empty());
  EXPECT_EQ(picture::window_lines(),
            (std::vector<std::string>{"", " > Working on \\NOWHERE\\*.*"}));
}

TEST_F(WalkTest, OnlyRegularFilesAndDirectoriesAreWalked) {
  host.write_file("D/REAL.EXE", "r");
  ASSERT_EQ(::symlink(host.host("D").c_str(), host.host("D/LOOP").c_str()), 0);
  ASSERT_EQ(::symlink(host.host("D/REAL.EXE").c_str(), host.host("D/LINK.EXE").c_str()), 0);
  ASSERT_EQ(::symlink(host.host("NONE").c_str(), host.host("D/DANGLE.EXE").c_str()), 0);
  ASSERT_EQ(::mkfifo(host.host("D/PIPE.EXE").c_str(), 0644), 0);
  walk("/D/");
  // As `find -type f` and `-type d`: a link of any kind is passed over, and
  // without a line of its own.
  EXPECT_EQ(visited, (std::vector<std::string>{"/D/REAL.EXE"}));
  for (const std::string& line : picture::window_lines())
    EXPECT_EQ(line.find("LINK"), std::string::npos) << line;
}

// The file layer takes "\\" for a separator: a host name holding one would
// reach another file (D/A/B.EXE for D/A\\B.EXE), so it is skipped with a line.
TEST_F(WalkTest, NamesHoldingABackslashAreSkippedWithALine) {
  host.write_file("D/A/B.EXE", "decoy");
  host.write_file("D/X/Y/Z.EXE", "decoy");
  std::ofstream(host.host("D") + "/A\\B.EXE") << "b";
  std::filesystem::create_directories(host.host("D") + "/X\\Y");
  std::ofstream(host.host("D") + "/X\\Y/W.EXE") << "w";
  walk("/D/");
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<std::string>{"/D/A/B.EXE", "/D/X/Y/Z.EXE"}));
  int skipped = 0;
  for (const std::string& line : picture::window_lines())
    if (line == " Backslash in name, skipped : \\D\\A\\B.EXE" ||
        line == " Backslash in name, skipped : \\D\\X\\Y\\")
      ++skipped;
  EXPECT_EQ(skipped, 2);
}

TEST_F(WalkTest, EscapeAbortsOtherKeysAreDropped) {
  for (int i = 0; i < 5; ++i) host.write_file("F" + std::to_string(i) + ".EXE", "x");
  host.type('x');
  walk("/");
  EXPECT_EQ(visited.size(), 5u);
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_FALSE(shell_state::aborted);

  visited.clear();
  host.type_after_polls(1, keys::kEsc);  // waiting after the second file
  walk("/");
  EXPECT_EQ(visited.size(), 2u);
  EXPECT_TRUE(shell_state::aborted);
}

TEST_F(WalkTest, EscapeInADeepLevelStopsEveryLevel) {
  host.write_file("A/B/C/X.EXE", "x");
  host.write_file("A/B/C/Y.EXE", "y");
  host.write_file("A/Q/Z.EXE", "z");
  // ESC is pushed while the first file is handled, whatever level it is on.
  walk("/A/", [&](const char*) { host.type(keys::kEsc); });
  EXPECT_EQ(visited.size(), 1u);
  EXPECT_TRUE(shell_state::aborted);
}

// ESC pushed while an action reads a file of several blocks stops the walk
// at its next poll, also when the action waits for a key in between (as the
// alert of a found sample does): that wait gets the user's own answer.
TEST_F(WalkTest, EscPushedWhileALargeFileIsReadStopsAtTheNextPoll) {
  host.write_file("BIG.EXE", std::string((3u << 20) + 1, 'b'));
  host.write_file("S/A.EXE", "a");
  host.write_file("S/B.EXE", "b");
  host.type_after_work_steps(0, keys::kEsc);
  host.answer(0x2E63);
  std::vector<uint16_t> answers;
  walk("/", [&](const char* file) {
    uint16_t crc = 0;
    EXPECT_TRUE(file_crc(file, &crc));
    answers.push_back(bios::key_wait());
  });
  EXPECT_EQ(visited, (std::vector<std::string>{"/BIG.EXE"}));
  EXPECT_EQ(answers, (std::vector<uint16_t>{0x2E63}));
  EXPECT_TRUE(shell_state::aborted);
}

TEST_F(WalkTest, AnActionRaisingAbortedStopsTheWalk) {
  host.write_file("A.EXE", "a");
  host.write_file("B.EXE", "b");
  host.write_file("S/C.EXE", "c");
  // As an action does after a failed write.
  walk("/", [](const char*) { shell_state::aborted = true; });
  EXPECT_EQ(visited.size(), 1u);
  EXPECT_TRUE(shell_state::aborted);
}

TEST_F(WalkTest, OverLongPathsAreSkippedWithALine) {
  // "/" + 50 + "/" is a directory of 52; one more level of 10 passes 60.
  const std::string outer = std::string(50, 'O');
  const std::string inner = std::string(10, 'I');
  host.write_file(outer + "/" + inner + "/LOST.EXE", "l");
  host.write_file(outer + "/" + std::string(20, 'F') + ".EXE", "f");  // 52 + 24 = 76 > 74
  host.write_file(outer + "/" + std::string(18, 'G') + ".EXE", "g");  // 52 + 22 = 74
  walk("/");
  EXPECT_EQ(visited, (std::vector<std::string>{"/" + outer + "/" + std::string(18, 'G') + ".EXE"}));
  int skipped = 0;
  for (const std::string& line : picture::window_lines())
    if (line.find(" Too long, skipped : ") == 0) ++skipped;
  EXPECT_EQ(skipped, 2);
}

// A directory path holds at most 60 characters with its separators and a
// file path at most 74: the rows at each limit are walked, one past it is
// skipped with a line.
TEST_F(WalkTest, PathLimitsHoldToTheCharacter) {
  struct Case {
    std::string relative;  // from the root; the walk's path has a leading "/"
    bool walked;
  };
  // "/" + 58 + "/" is a directory path of 60; "/" + 59 + "/" is 61.
  const std::string dir60 = std::string(58, 'D');
  const std::string dir61 = std::string(59, 'E');
  // "/" + 73 is a file path of 74.
  const Case cases[] = {
      {dir60 + "/A.EXE", true},
      {dir61 + "/B.EXE", false},
      {std::string(69, 'F') + ".EXE", true},
      {std::string(70, 'G') + ".EXE", false},
  };
  for (const Case& c : cases) host.write_file(c.relative, "x");
  walk("/");
  for (const Case& c : cases) {
    const bool seen = std::find(visited.begin(), visited.end(), "/" + c.relative) != visited.end();
    EXPECT_EQ(seen, c.walked) << c.relative.size() + 1 << " characters";
  }
  int skipped = 0;
  for (const std::string& line : picture::window_lines())
    if (line.find(" Too long, skipped : ") == 0) ++skipped;
  EXPECT_EQ(skipped, 2);
}

}  // namespace
