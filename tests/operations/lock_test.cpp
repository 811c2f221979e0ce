/*
 * Drives the Lock and Unlock buttons from the keyboard: each test puts files on a test drive,
 * queues the keys for the name box, calls the button, then checks the files' read-only attribute,
 * the message window and sometimes the name kept in settings.lock_name. The keys are queued before
 * the call because the button consumes them while it runs. The fixture starts each test from a
 * reset program and a freshly drawn screen, whose snapshot later shows whether anything outside
 * the window changed.
 */
#include "operations/lock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/read_only.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/screen.h"
#include "shell/shell_state.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

// The default of 40 fits both a window row, columns 36 to 75, and a full name setting. A longer
// value would be cut to the width, not rejected.
std::string padded(std::string value, size_t width = 40) {
  value.resize(width, ' ');
  return value;
}

// One message-window row, columns 36 to 75.
std::string window_row(int row) {
  return picture::text(row, 36, 75);
}

bool locked(const char* path) {
  const int attributes = dos::get_attributes(path);
  // A negative result means no attributes were read; without the first test, -1 has every bit set
  // and a missing file would count as locked.
  return attributes >= 0 && (attributes & dos::kReadOnly) != 0;
}

struct LockButton : ::testing::Test {
  platform::TestBackend host;
  std::optional<picture::Snapshot> main_screen;

  void SetUp() override {
    reset_program_state();
    set_default_settings();
    main_Draw();
    cursor_Toggle();
    msg_Clear();
    // Taken only after the drawing, the cursor toggle and the window clear, so that it holds the
    // resting screen; the optional lets it wait until then.
    main_screen.emplace();
    host.write_file("TOOLS/A.EXE", "a");
    host.write_file("TOOLS/SUB/B.COM", "b");
    host.write_file("TOOLS/README.TXT", "r");
  }

  // The message window's rows from 10 on, padded to 40 columns.
  void expect_window(const std::vector<std::string>& lines) {
    EXPECT_EQ(window_row(9), padded(""));
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(window_row(10 + static_cast<int>(i)), padded(lines[i])) << "row " << 10 + i;
    // Rows below the expected lines must be blank down to 17, so an empty list demands an empty
    // window.
    for (int row = 10 + static_cast<int>(lines.size()); row <= 17; ++row)
      EXPECT_EQ(window_row(row), padded("")) << "row " << row;
  }

  // Outside the message window the main screen is as it was: the button
  // released and the default hint back.
  void expect_rest_of_screen() {
    EXPECT_TRUE(picture::unchanged_outside(*main_screen, {{9, 36, 17, 75}}));
  }
};

const char* const kEnd = "                * End *";

TEST_F(LockButton, ADirectoryLocksItsMatchingFilesOnly) {
  host.type_text("C:\\TOOLS\\\n");
  lock_button();
  EXPECT_TRUE(locked("/TOOLS/A.EXE"));
  EXPECT_TRUE(locked("/TOOLS/SUB/B.COM"));
  EXPECT_FALSE(locked("/TOOLS/README.TXT"));
  expect_window({" > Working on C:\\TOOLS\\*.*", " - Locked -: C:\\TOOLS\\A.EXE",
                 " > Working on C:\\TOOLS\\SUB\\*.*", " - Locked -: C:\\TOOLS\\SUB\\B.COM", kEnd});
  expect_rest_of_screen();
  EXPECT_EQ(std::string(settings.lock_name), padded("C:/TOOLS/"));

  // Locked for real, also for root: the platform refuses to write it.
  EXPECT_EQ(dos::open_stream("/TOOLS/A.EXE", "wb"), nullptr);
  // The refused "wb" open must not have truncated the file either.
  EXPECT_EQ(host.read_file("TOOLS/A.EXE"), "a");
}

TEST_F(LockButton, AFileOutsideTheTableIsLockedWhenNamed) {
  host.type_text("C:\\TOOLS\\README.TXT\n");
  lock_button();
  EXPECT_TRUE(locked("/TOOLS/README.TXT"));
  EXPECT_FALSE(locked("/TOOLS/A.EXE"));
  expect_window({" - Locked -: C:\\TOOLS\\README.TXT", kEnd});
}

TEST_F(LockButton, AnAlreadyLockedFileIsReportedLocked) {
  ASSERT_TRUE(set_read_only("/TOOLS/A.EXE"));
  host.type_text("C:\\TOOLS\\A.EXE\n");
  lock_button();
  EXPECT_TRUE(locked("/TOOLS/A.EXE"));
  expect_window({" - Locked -: C:\\TOOLS\\A.EXE", kEnd});
}

TEST_F(LockButton, UnlockingAHiddenFileLeavesItHidden) {
  host.write_file("TOOLS/.HID.EXE", "h");
  ASSERT_TRUE(set_read_only("/TOOLS/.HID.EXE"));
  host.type_text("C:\\TOOLS\\.HID.EXE\n");
  unlock_button();
  // The comparison is exact: the read-only bit is gone and the hidden bit, here from the leading
  // dot, is the only one left.
  EXPECT_EQ(dos::get_attributes("/TOOLS/.HID.EXE"), dos::kHidden);
  expect_window({" - UnLocked -: C:\\TOOLS\\.HID.EXE", kEnd});
}

TEST_F(LockButton, UnlockReleasesADirectory) {
  ASSERT_TRUE(set_read_only("/TOOLS/A.EXE"));
  // Locked beforehand so that the walk has a file outside the table to pass over; it must stay
  // locked.
  ASSERT_TRUE(set_read_only("/TOOLS/README.TXT"));
  host.type_text("C:\\TOOLS\\\n");
  unlock_button();
  EXPECT_FALSE(locked("/TOOLS/A.EXE"));
  EXPECT_TRUE(locked("/TOOLS/README.TXT"));
  EXPECT_EQ(window_row(11), padded(" - UnLocked -: C:\\TOOLS\\A.EXE"));
  expect_rest_of_screen();
}

TEST_F(LockButton, ADirectoryWithoutDriveOrSeparatorIsTakenFromTheRoot) {
  // The same relative directory exists under the current one, so a name resolved from WORK would
  // lock this file instead.
  host.write_file("WORK/TOOLS/C.EXE", "decoy");
  host.chdir("WORK");
  host.type_text("TOOLS\\\n");
  lock_button();
  EXPECT_TRUE(locked("/TOOLS/A.EXE"));
  EXPECT_FALSE(locked("/WORK/TOOLS/C.EXE"));
  EXPECT_EQ(std::string(settings.lock_name), padded("/TOOLS/"));
}

// Rooted, the name would be 41 characters: it is walked from the root but
// stays in the box as typed.
TEST_F(LockButton, AFullRelativeDirectoryNameStaysAsTyped) {
  const std::string dir = "TOOLS/" + std::string(33, 'D') + "/";
  ASSERT_EQ(dir.size(), 40u);
  host.write_file(dir + "X.EXE", "x");
  std::string typed = dir;
  for (char& c : typed)
    if (c == '/') c = '\\';
  host.type_text(typed + "\n");
  lock_button();
  EXPECT_TRUE(locked(("/" + dir + "X.EXE").c_str()));
  // No padding is needed: the name fills all 40 characters, with only its separators turned to
  // '/'.
  EXPECT_EQ(std::string(settings.lock_name), dir);
}

TEST_F(LockButton, AMissingFileIsAFileError) {
  host.type_text("C:\\TOOLS\\NONE.EXE\n");
  lock_button();
  expect_window({"   Locking : C:\\TOOLS\\NONE.EXE", "         ***** File error *****", kEnd});
}

TEST_F(LockButton, AnEmptyBoxOrEscDoesNothing) {
  // Enter on an empty box, then a complete name abandoned with ESC.
  for (const char* keys : {"\n", "C:\\TOOLS\\A.EXE\x1b"}) {
    SCOPED_TRACE(keys);
    set_default_settings();
    host.type_text(keys);
    lock_button();
    EXPECT_FALSE(locked("/TOOLS/A.EXE"));
    expect_window({});
    expect_rest_of_screen();
  }
}

TEST_F(LockButton, EscDuringTheWalkAborts) {
  // ESC is waiting when the walk polls after its first entry.
  host.type_text("C:\\TOOLS\\\n\x1b");
  lock_button();
  EXPECT_FALSE(locked("/TOOLS/SUB/B.COM"));
  // Looks upward for the last line written, since the number of lines before the abort is not what
  // is tested.
  int last = 17;
  while (last > 9 && window_row(last) == padded("")) --last;
  EXPECT_EQ(window_row(last), padded("              * Aborted *"));
  // The flag must be down again once the button returns, or it would still be up for the next
  // operation.
  EXPECT_FALSE(shell_state::aborted);
}

// A path longer than the verb's line goes on to the next line; the status
// word still covers the verb.
TEST_F(LockButton, TheStatusWordCoversTheVerbOfAWrappedLine) {
  const std::string name = "TOOLS/ABCDEFGHIJKLMNOPQRSTUVWXYZ0.EXE";
  host.write_file(name, "x");
  const std::string typed = "C:\\TOOLS\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0.EXE";  // 40
  const struct {
    void (*button)();
    bool locks;
    std::string status;
    // The status and this part of the path fill one 40-column row: 13 + 27 for Lock, 15 + 25 for
    // Unlock. The remaining 13 or 15 characters of the path go to the next row.
    size_t fits;  // characters of the path after the verb
  } cases[] = {{lock_button, true, " - Locked -: ", 27},
               {unlock_button, false, " - UnLocked -: ", 25}};
  // Lock runs first, so Unlock finds a file that is really locked. The second pass also expects
  // its lines from row 10 again, with nothing left of the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    host.type_text(typed + "\n");
    c.button();
    EXPECT_EQ(locked(("/" + name).c_str()), c.locks);
    // The rest of the path goes on at column 36.
    expect_window({c.status + typed.substr(0, c.fits), typed.substr(c.fits), kEnd});
  }
}

}  // namespace
