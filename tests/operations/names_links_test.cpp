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

#include "filter/console_form.h"
#include "operations/lock.h"
#include "operations/verify.h"
#include "operations/verify_button.h"
#include "operations/write.h"
#include "platform/dos_files.h"
#include "platform/program_file.h"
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

// No link at any step of a path that was not typed: a delete at an alert and
// a lock of a walk's file act only inside the tree, however the tree was
// changed after the check.
dos::FileId id_through(const char* dos_path) {
  const int handle = dos::open_read(dos_path);
  const dos::FileId id = dos::file_id(handle);
  dos::close(handle);
  return id;
}

// A tree with one program inside, a file of the same name outside it:
// TREE/SUB/GAME.EXE and VICTIM/GAME.EXE.
struct LinkWorld : World {
  LinkWorld() {
    host.write_file("TREE/SUB/GAME.EXE", "g");
    host.write_file("VICTIM/GAME.EXE", "victim");
    ::chmod(host.host("VICTIM/GAME.EXE").c_str(), 0640);
  }
  // The attacker's move: the subdirectory goes aside, a link to the victim's
  // directory takes its name.
  void swap_in_link() {
    const std::string place = host.host("TREE/SUB");
    ASSERT_EQ(::rename(place.c_str(), (place + ".OLD").c_str()), 0);
    ASSERT_EQ(::symlink(host.host("VICTIM").c_str(), place.c_str()), 0);
  }
};

TEST(NamesAndLinks, DeletesAtAnAlertTakeOnlyTheCheckedFileInsideTheTree) {
  struct Row {
    const char* what;
    std::function<std::string(LinkWorld&)> run;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {"k at Verify's alert, the record's directory swapped for a link after the Write",
       [](LinkWorld& w) {
         std::strcpy(settings.source_path, "/TREE/");
         write_archive();
         w.swap_in_link();
         msg_Clear();
         w.host.type_text("xk");  // the poll before the record takes the first key
         return verify();
       },
       ">>>>>>>  : \\TREE\\SUB\\GAME.EXE|*** Error: cannot delete file ***|* End *"},
      {"k at a record of a Source Path typed through a link",
       [](LinkWorld& w) {
         ::symlink(w.host.host("TREE").c_str(), w.host.host("VIA").c_str());
         std::strcpy(settings.source_path, "/VIA/");
         write_archive();
         w.host.write_file("TREE/SUB/GAME.EXE", "changed");
         msg_Clear();
         w.host.type_text("xk");
         return verify() + "|" + w.host.read_file("TREE/SUB/GAME.EXE");
       },
       ">>>>>>>  : \\VIA\\SUB\\GAME.EXE|*** Error: cannot delete file ***|* End *|changed"},
      {"K at Track's alert, the file read through a directory link",
       [](LinkWorld& w) {
         w.swap_in_link();
         msg_Clear();
         w.host.type_text("K");
         handle_alert("/TREE/SUB/GAME.EXE", 0, -1, nullptr, id_through("/TREE/SUB/GAME.EXE"));
         return window();
       },
       "*** Error: cannot delete file ***"},
      {"D at the console alert, the program opened through a directory link",
       [](LinkWorld& w) {
         w.swap_in_link();
         dos::ProgramFile file;
         dos::open_program_file("/TREE/SUB/GAME.EXE", &file, dos::NameForm::kExact);
         w.host.type_console("d");
         ConsoleForm form;
         form.alert("/TREE/SUB/GAME.EXE", 0, nullptr, file);
         dos::close_program_file(&file);
         return w.host.console.substr(w.host.console.rfind('\n') + 1);
       },
       "Error: cannot delete file."},
      {"k when another file was renamed over the checked one",
       [](LinkWorld& w) {
         const dos::FileId checked = id_through("/TREE/SUB/GAME.EXE");
         w.host.write_file("TREE/NEW.EXE", "new");
         ::rename(w.host.host("TREE/NEW.EXE").c_str(), w.host.host("TREE/SUB/GAME.EXE").c_str());
         msg_Clear();
         w.host.type_text("k");
         handle_alert("/TREE/SUB/GAME.EXE", 0, 3, nullptr, checked);
         return window() + "|" + w.host.read_file("TREE/SUB/GAME.EXE");
       },
       "*** Error: cannot delete file ***|new"},
      {"k of the checked file itself, read-only",
       [](LinkWorld& w) {
         ::chmod(w.host.host("TREE/SUB/GAME.EXE").c_str(), 0444);
         msg_Clear();
         w.host.type_text("k");
         handle_alert("/TREE/SUB/GAME.EXE", 0, 3, nullptr, id_through("/TREE/SUB/GAME.EXE"));
         return window() + (std::filesystem::exists(w.host.host("TREE/SUB/GAME.EXE"))
                                ? "|still there"
                                : "|gone");
       },
       "File deleted.|gone"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LinkWorld world;
    EXPECT_EQ(row.run(world), row.expected);
    EXPECT_EQ(world.host.read_file("VICTIM/GAME.EXE"), "victim");
    EXPECT_EQ(mode_of(world.host.host("VICTIM/GAME.EXE")), 0640u);
  }
}

// The walk's action on TREE/A/B/F.EXE with a link, in turn, at each step of
// the path to an outside copy of the same tree: refused with the Lock's own
// message, the outside file keeps its mode. The same name typed in the box
// goes through a directory link, as typed.
TEST(NamesAndLinks, ALinkAtAnyStepOfAWalksPathStopsLockAndUnlock) {
  struct Row {
    const char* link_at;  // "" for none
    void (*action)(const char*);
    mode_t before, after;  // the inside file's mode
    const char* expected;
  };
  const char* const kLockError = "Locking : \\TREE\\A\\B\\F.EXE|***** File error *****";
  const char* const kUnlockError = "Unlocking : \\TREE\\A\\B\\F.EXE|***** File error *****";
  const Row rows[] = {
      {"", lock_file, 0644, 0444, "- Locked -: \\TREE\\A\\B\\F.EXE"},
      {"", unlock_file, 0444, 0644, "- UnLocked -: \\TREE\\A\\B\\F.EXE"},
      {"TREE", lock_file, 0644, 0644, kLockError},
      {"TREE/A", lock_file, 0644, 0644, kLockError},
      {"TREE/A/B", lock_file, 0644, 0644, kLockError},
      {"TREE/A/B/F.EXE", lock_file, 0644, 0644, kLockError},
      {"TREE", unlock_file, 0444, 0444, kUnlockError},
      {"TREE/A", unlock_file, 0444, 0444, kUnlockError},
      {"TREE/A/B", unlock_file, 0444, 0444, kUnlockError},
      {"TREE/A/B/F.EXE", unlock_file, 0444, 0444, kUnlockError},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.link_at) + (row.action == lock_file ? " lock" : " unlock"));
    World world;
    platform::TestBackend& host = world.host;
    std::string inside = host.write_file("TREE/A/B/F.EXE", "f");
    const std::string outside = host.write_file("OUT/TREE/A/B/F.EXE", "f");
    ::chmod(inside.c_str(), row.before);
    ::chmod(outside.c_str(), row.before);
    if (*row.link_at != '\0') {
      // The inside part at the link's step goes aside, under a name of its own.
      const std::string place = host.host(row.link_at);
      ASSERT_EQ(::rename(place.c_str(), (place + ".OLD").c_str()), 0);
      ASSERT_EQ(::symlink(host.host(std::string("OUT/") + row.link_at).c_str(), place.c_str()), 0);
      inside.insert(place.size(), ".OLD");
    }
    msg_Clear();
    row.action("/TREE/A/B/F.EXE");
    EXPECT_EQ(window(), row.expected);
    EXPECT_EQ(mode_of(outside), row.before);
    EXPECT_EQ(mode_of(inside), row.after);
  }
}

TEST(NamesAndLinks, ATypedNameGoesThroughADirectoryLinkAsTyped) {
  World world;
  const std::string target = world.host.write_file("REAL/F.EXE", "f");
  ASSERT_EQ(::symlink(world.host.host("REAL").c_str(), world.host.host("VIA").c_str()), 0);
  world.host.type_text("\\VIA\\F.EXE\n");
  lock_button();
  EXPECT_EQ(window(), "- Locked -: \\VIA\\F.EXE|* End *");
  EXPECT_EQ(mode_of(target) & 0222, 0u);
}

}  // namespace
