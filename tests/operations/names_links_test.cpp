// The right file, every time, through the real file services and operations:
// names from the Archive and the walk are the host's own, a typed name is
// resolved once, and nothing is changed, deleted or written through a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "operations/lock.h"
#include "operations/verify.h"
#include "operations/verify_button.h"
#include "operations/write.h"
#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "tests/support/program_reset.h"

namespace {

std::string row_text(int row) {
  std::string line;
  for (int col = 36; col <= 75; ++col) line += static_cast<char>(bios::peek(row, col).ch);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The message window's lines, empty ones dropped, joined by "|".
std::string window() {
  std::string all;
  for (int row = 9; row <= 17; ++row) {
    std::string line = row_text(row);
    if (line.empty()) continue;
    if (!all.empty()) all += "|";
    all += line.substr(line.find_first_not_of(' '));
  }
  return all;
}

void set_text(char* setting, const char* text) {
  std::memset(setting, ' ', kNameLength);
  std::memcpy(setting, text, std::strlen(text));
  setting[kNameLength] = '\0';
}

mode_t mode_of(const std::string& host_path) {
  struct stat st {};
  return ::stat(host_path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A fresh program on a fresh test drive, the main screen drawn.
struct World {
  platform::TestBackend host;
  World() {
    reset_program_state();
    set_default_settings();
    settings.crc_speed = 1;  // the CRC of a one-byte file is that byte
    main_Draw();
  }
};

// The Verify button as the main loop runs it, and the window it leaves.
std::string verify() {
  verify_button();
  return window();
}

// A.EXE and a.exe are two files on the host. With a.exe gone, its record is
// "Not found": A.EXE is never checked in its place, so no alert comes up and
// the "k" waiting in the keyboard deletes nothing.
TEST(NamesAndLinks, ACaseTwinThatIsGoneIsNotFoundAndNothingElseIsTouched) {
  World world;
  world.host.write_file("TREE/A.EXE", "U");
  world.host.write_file("TREE/a.exe", "l");
  set_text(settings.source_path, "/TREE/");
  write_archive();
  const std::string archive = world.host.read_file("CRC.CHK");
  EXPECT_NE(archive.find("/TREE/A.EXE 85    \n"), std::string::npos) << archive;
  EXPECT_NE(archive.find("/TREE/a.exe 108   \n"), std::string::npos) << archive;
  ASSERT_EQ(::unlink(world.host.host("TREE/a.exe").c_str()), 0);
  msg_Clear();
  world.host.type_text("xkxk");
  const std::string shown = verify();
  EXPECT_NE(shown.find("Not found : \\TREE\\a.exe"), std::string::npos) << shown;
  EXPECT_NE(shown.find("! OK !  : \\TREE\\A.EXE"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("deleted"), std::string::npos) << shown;
  EXPECT_EQ(world.host.read_file("TREE/A.EXE"), "U");
}

// A typed name is resolved once, without regard to case, and what follows
// acts on that file: the Source Path's records carry the host's names, so a
// Verify finds every one of them; a typed Lock name locks the file it means.
TEST(NamesAndLinks, TypedNamesAreResolvedOnceAndTheRecordsCarryTheHostsNames) {
  World world;
  world.host.write_file("Tools/Prog.Exe", "p");
  set_text(settings.source_path, "tools");
  write_archive();
  EXPECT_EQ(world.host.read_file("CRC.CHK"), "\x01/Tools/Prog.Exe 112   \n");
  EXPECT_EQ(std::string(settings.source_path, 7), "/tools/");  // the setting as typed
  msg_Clear();
  EXPECT_EQ(verify(), "! OK !  : \\Tools\\Prog.Exe|* End *");

  world.host.type_text("\\TOOLS\\PROG.EXE\n");
  lock_button();
  EXPECT_EQ(mode_of(world.host.host("Tools/Prog.Exe")) & 0222, 0u);
  EXPECT_EQ(window(), "- Locked -: \\Tools\\Prog.Exe|* End *");
}

// What each operation may do to a link in its way: the target outside the
// tree keeps its bytes and its mode, and the operation says what happened.
TEST(NamesAndLinks, NoOperationChangesDeletesOrWritesThroughALink) {
  struct Row {
    const char* what;
    const char* link_name;  // where the link to OUTSIDE/target.exe stands
    mode_t target_mode;     // one the operation would change, were it to follow
    std::function<std::string(World&)> run;
    const char* expected;  // what the operation reports
  };
  const std::vector<Row> rows = {
      {"Lock of a tree holding a link", "TREE/filelink.exe", 0640,
       [](World& w) {
         w.host.type_text("TREE\\\n");
         lock_button();
         return window();
       },
       "> Working on \\TREE\\*.*|- Locked -: \\TREE\\plain.exe|* End *"},
      {"Unlock of a tree holding a link", "TREE/filelink.exe", 0440,
       [](World& w) {
         w.host.type_text("TREE\\\n");
         unlock_button();
         return window();
       },
       "> Working on \\TREE\\*.*|- UnLocked -: \\TREE\\plain.exe|* End *"},
      {"Lock of a link typed by name", "TREE/filelink.exe", 0640,
       [](World& w) {
         w.host.type_text("\\TREE\\FILELINK.EXE\n");
         lock_button();
         return window();
       },
       "Locking : \\TREE\\filelink.exe|***** File error *****|* End *"},
      {"k at the alert of a link's record", "TREE/filelink.exe", 0440,
       [](World& w) {
         w.host.write_file("CRC.CHK", "\x01/TREE/filelink.exe 1     \n");
         w.host.type_text("xk");
         return verify();
       },
       ">>>>>>>  : \\TREE\\filelink.exe|*** Error: cannot delete file ***|* End *"},
      {"Write over a CRC.CHK that is a link", "CRC.CHK", 0640,
       [](World&) {
         write_archive();
         return window();
       },
       "Impossible to open CRCs file"},
      {"Write with a typed Archive name that is a link", "WORK/Crc.Chk", 0640,
       [](World&) {
         set_text(settings.archive_name, "/work/crc.chk");
         write_archive();
         return window();
       },
       "Impossible to open CRCs file"},
      {"Save over a kavor.cfg that is a link", "kavor.cfg", 0640,
       [](World&) { return std::to_string(save_configuration()); }, "0"},
      {"A sample file that is a link", "VIRUS.s1", 0640,
       [](World&) {
         std::FILE* f = dos::open_stream("VIRUS.s1", "wb");
         const int h = dos::open_write("VIRUS.s1");
         const bool refused = f == nullptr && h < 0;
         if (f != nullptr) std::fclose(f);
         dos::close(h);
         return std::string(refused ? "refused" : "written");
       },
       "refused"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    World world;
    platform::TestBackend& host = world.host;
    host.write_file("TREE/plain.exe", "plain");
    host.make_dir("WORK");
    const std::string target = host.write_file("OUTSIDE/target.exe", "outside bytes");
    ASSERT_EQ(::chmod(target.c_str(), row.target_mode), 0);
    const std::string link = host.host(row.link_name);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    EXPECT_EQ(row.run(world), row.expected);
    EXPECT_EQ(host.read_file("OUTSIDE/target.exe"), "outside bytes");
    EXPECT_EQ(mode_of(target), row.target_mode);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_FALSE(std::filesystem::exists(link + ".new"));
  }
}

// A dangling link in the place of a file to be made is refused as well: the
// file it names is not created.
TEST(NamesAndLinks, ADanglingLinkIsNotFollowedToMakeAFile) {
  struct Row {
    const char* name;
    std::function<bool()> made;  // the operation says it made the file
  } rows[] = {
      {"CRC.CHK",
       [] {
         write_archive();
         return window().find("Impossible") == std::string::npos;
       }},
      {"kavor.cfg", [] { return save_configuration() == 1; }},
      {"VIRUS.s2", [] { return dos::open_write("VIRUS.s2") >= 0; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    World world;
    world.host.make_dir("OUTSIDE");
    const std::string nowhere = world.host.host("OUTSIDE/made.txt");
    ASSERT_EQ(::symlink(nowhere.c_str(), world.host.host(row.name).c_str()), 0);
    EXPECT_FALSE(row.made());
    EXPECT_FALSE(std::filesystem::exists(nowhere));
  }
}

}  // namespace
