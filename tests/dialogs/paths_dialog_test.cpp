#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/screen.h"
#include "shell/shell_state.h"
#include "tests/dialogs/over_main_screen.h"

namespace {

using picture::attrs;
using picture::repeat;
using picture::text;

constexpr int kPaths = 1;
constexpr int kSample = 0;
const std::string kBoxTop = "┌" + repeat(40, "─") + "┐  ";
const std::string kBoxBottom = "└" + repeat(40, "─") + "┘  ";

std::string padded(std::string value, size_t width = 40) {
  value.resize(width, ' ');
  return value;
}

struct PictureRow {
  int row;
  std::string text, attrs;
};

// Screen columns 35 to 78 of the dialog's rows.
void expect_rows(const std::vector<PictureRow>& rows) {
  for (const auto& expected : rows) {
    SCOPED_TRACE(expected.row);
    EXPECT_EQ(text(expected.row, 35, 78), expected.text);
    EXPECT_EQ(attrs(expected.row, 35, 78), expected.attrs);
  }
}

// The rows both variants share: the two boxes' frames and the blank rows
// round the channel.
const std::vector<PictureRow> kFrameRows = {
    {8, kBoxTop, repeat(44, 'F')},          {10, kBoxBottom, repeat(44, 'F')},
    {11, repeat(44, ' '), repeat(44, 'F')}, {15, repeat(44, ' '), repeat(44, 'F')},
    {16, kBoxTop, repeat(44, 'F')},         {18, kBoxBottom, repeat(44, 'F')},
};
const std::string kUnlockAttrs = "FF" + repeat(12, 'B') + "FFF";

struct PathsDialog : OverMainScreen {
  // Runs the dialog until the scripted keys run out; the screen then shows
  // the step that waited for the next key.
  void run_until_keys_end(int variant) {
    EXPECT_THROW(run_paths_dialog(variant), platform::KeyboardExhausted);
  }

  bool config_written() const { return dos::exists("kavor.cfg"); }
};

TEST_F(PathsDialog, PathsVariantPicture) {
  run_until_keys_end(kPaths);
  expect_rows(kFrameRows);
  expect_rows({
      {9, "│" + padded("\\") + "│  ", "F" + repeat(40, 'f') + "FFF"},
      {12, "  ▲ Enter Source Path  ▲    │┌──────────┐│  ",
       ".." + repeat(22, 'F') + "..." + kUnlockAttrs},
      {13, " " + repeat(24, "─") + "   ││  Unlock  ││  ",
       "." + repeat(24, 'F') + "..FFBB" + repeat(8, 'L') + "BBFFF"},
      {14, "  ▼ Enter Archive Name ▼    │└──────────┘│  ",
       ".." + repeat(22, 'F') + "..." + kUnlockAttrs},
      {17, "│" + padded("CRC.CHK") + "│  ", repeat(44, 'F')},
  });
  EXPECT_TRUE(bios::cursor_visible());
  EXPECT_EQ(shell_state::button_shift, 44);
  EXPECT_NE(text(23, 1, 78).find(" Push ENTER after an entry, ESC to abort. "), std::string::npos);
}

TEST_F(PathsDialog, TheUnlockCopyIsTheSlidButton) {
  run_until_keys_end(kPaths);
  const picture::Snapshot dialog;
  bios::reset_video();
  shell_state::button_shift = 44;
  panel_Button(4, kReleased);
  for (int row = 12; row <= 14; ++row)
    for (int col = 63; col <= 76; ++col)
      EXPECT_EQ(dialog.at(row, col), bios::peek(row, col)) << row << "," << col;
}

TEST_F(PathsDialog, SampleVariantPicture) {
  std::memcpy(settings.modified_name, "C:/BAD/X.EXE", 12);
  run_until_keys_end(kSample);
  expect_rows(kFrameRows);
  expect_rows({
      {9, "│" + padded("C:\\BAD\\X.EXE") + "│  ", "F" + repeat(40, 'f') + "FFF"},
      {12, " ▲ Modified File Name/Path  │┌──────────┐│  ", "." + repeat(26, 'F') + kUnlockAttrs},
      {13, repeat(27, "─") + " ││  Unlock  ││  ",
       repeat(27, 'F') + "FFBB" + repeat(8, 'L') + "BBFFF"},
      {14, " ▼ Reference File Name/Path │└──────────┘│  ", "." + repeat(26, 'F') + kUnlockAttrs},
      {17, "│" + padded("") + "│  ", repeat(44, 'F')},
  });
  EXPECT_NE(text(23, 1, 78).find(" Push ENTER after an entry, ESC to abort. "), std::string::npos);
}

TEST_F(PathsDialog, SaveQuestionPicture) {
  host.type(keys::kEsc);
  run_until_keys_end(kPaths);
  const struct {
    int row;
    std::string text, attrs;
  } rows[] = {
      {11, repeat(43, ' '), repeat(43, '.')},
      {12, "   Save paths in           │┌──────────┐│  ",
       repeat(16, 'F') + repeat(10, '.') + "FF" + repeat(12, 'B') + "FFF"},
      {13, "   KAVOR.CFG file?   (Y,N) ││  Unlock  ││  ",
       repeat(19, 'F') + "f" + repeat(8, 'F') + "BB" + repeat(8, 'L') + "BBFFF"},
      {14, repeat(26, ' ') + " │└──────────┘│  ", repeat(26, '.') + "FF" + repeat(12, 'B') + "FFF"},
  };
  for (const auto& expected : rows) {
    SCOPED_TRACE(expected.row);
    EXPECT_EQ(text(expected.row, 36, 78), expected.text);
    EXPECT_EQ(attrs(expected.row, 36, 78), expected.attrs);
  }
  EXPECT_NE(text(23, 1, 78).find(" Type Y for Yes, N for No, then push ENTER. "),
            std::string::npos);
}

TEST_F(PathsDialog, TheClosingSlideGivesBackTheMainScreen) {
  host.type({keys::kEsc, keys::kEnter});
  EXPECT_EQ(run_paths_dialog(kPaths), 0);
  EXPECT_EQ(shell_state::button_shift, 0);
  EXPECT_FALSE(bios::cursor_visible());
  // The slide clears with blanks on black where the main screen has blanks
  // in the frame attribute: the same picture, compared by what shows.
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col) {
      const bios::Cell expected = main_screen->at(row, col);
      const bios::Cell now = bios::peek(row, col);
      EXPECT_EQ(now.ch, expected.ch) << row << "," << col;
      if (now.ch == ' ')
        EXPECT_EQ(now.attr & 0x70, expected.attr & 0x70) << row << "," << col;
      else
        EXPECT_EQ(now.attr, expected.attr) << row << "," << col;
    }
}

TEST_F(PathsDialog, ABackslashPathIsStoredWithSlashesAndShownAgainAsTyped) {
  host.type_text("C:\\DOS\n\ny\n");
  EXPECT_EQ(run_paths_dialog(kPaths), 2);
  EXPECT_EQ(std::string(settings.source_path), "C:/DOS" + repeat(34, ' '));
  EXPECT_EQ(host.read_file("kavor.cfg").substr(0, 40), "C:/DOS" + repeat(34, ' '));
  EXPECT_TRUE(dos::get_attributes("kavor.cfg") & dos::kReadOnly);

  run_until_keys_end(kPaths);
  EXPECT_EQ(text(9, 36, 75), "C:\\DOS" + repeat(34, ' '));
}

TEST_F(PathsDialog, EscKeepsBothFieldsAndStillAsks) {
  host.type_text("C:\\SRC\nNEW.CHK\x1by\n");
  EXPECT_EQ(run_paths_dialog(kPaths), 0);
  EXPECT_EQ(std::string(settings.source_path), padded("C:/SRC"));
  EXPECT_EQ(std::string(settings.archive_name), padded("NEW.CHK"));
  const std::string bytes = host.read_file("kavor.cfg");
  EXPECT_EQ(bytes.substr(0, 80), padded("C:/SRC") + padded("NEW.CHK"));
}

TEST_F(PathsDialog, DownAndTypingPastTheEndWrapToTheFirstField) {
  host.type(keys::kEnter);                // to the Archive name
  host.type(keys::kDown);                 // wraps to the Source Path
  host.type_text("A");                    // overwrites the "/"
  host.type(keys::kEnter);                // to the Archive name
  host.type_text(repeat(40, 'X') + "B");  // past its end: back to the first
  host.type_text("\n\nn\n");
  EXPECT_EQ(run_paths_dialog(kPaths), 2);
  EXPECT_EQ(std::string(settings.source_path), padded("B"));
  EXPECT_EQ(std::string(settings.archive_name), repeat(40, 'X'));
  EXPECT_FALSE(config_written());
}

TEST_F(PathsDialog, OnlyYesAnswersSave) {
  const struct {
    const char* answer;
    bool saves;
  } cases[] = {{"", false}, {"n", false}, {"x", false}, {"y", true}, {"Y", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    chmod(host.host("kavor.cfg").c_str(), 0644);
    dos::remove_file("kavor.cfg");
    host.type(keys::kEsc);
    host.type_text(std::string(c.answer) + "\n");
    EXPECT_EQ(run_paths_dialog(kPaths), 0);
    EXPECT_EQ(config_written(), c.saves);
  }
}

TEST_F(PathsDialog, AYesTypedBeforeEscStillSaves) {
  host.type(keys::kEsc);
  host.type_text("y\x1b");
  EXPECT_EQ(run_paths_dialog(kPaths), 0);
  EXPECT_TRUE(config_written());
}

TEST_F(PathsDialog, ASaveStoresTheSpeedAndExtensionsOfTheRun) {
  settings.crc_speed = 9;
  std::strcpy(settings.extensions[5], "OV?");
  host.type_text("\n\ny\n");
  ASSERT_EQ(run_paths_dialog(kPaths), 2);
  const std::string bytes = host.read_file("kavor.cfg");
  ASSERT_EQ(bytes.size(), 156u);
  EXPECT_EQ(bytes[80], '\x09');
  EXPECT_EQ(bytes.substr(81, 18), "EXECOMBATSYSBASOV?");
}

TEST_F(PathsDialog, ASecondSaveInTheSameRunWorks) {
  host.type_text("\\ONE\n\ny\n");
  ASSERT_EQ(run_paths_dialog(kPaths), 2);
  host.type_text("\\TWO\n\ny\n");
  ASSERT_EQ(run_paths_dialog(kPaths), 2);
  EXPECT_EQ(host.read_file("kavor.cfg").substr(0, 40), padded("/TWO"));
}

TEST_F(PathsDialog, AFailedSaveGivesMinusOneEvenAfterEsc) {
  host.make_dir("kavor.cfg");  // no file can be made under that name
  host.type_text("\n\ny\n");
  EXPECT_EQ(run_paths_dialog(kPaths), -1);
  host.type(keys::kEsc);
  host.type_text("y\n");
  EXPECT_EQ(run_paths_dialog(kPaths), -1);
  EXPECT_EQ(shell_state::button_shift, 0);
}

// A walk leaves the Source Path in its rooted form, unpadded.
TEST_F(PathsDialog, AShortSourcePathIsShownAndKeptAt40) {
  std::strcpy(settings.source_path, "/TOOLS/");
  host.type_text("\n\nn\n");
  EXPECT_EQ(run_paths_dialog(kPaths), 2);
  EXPECT_EQ(std::string(settings.source_path), padded("/TOOLS/"));
}

TEST_F(PathsDialog, SampleVariantAsksNothingAndGivesSlashNames) {
  host.type_text("C:\\BAD\\X.EXE\nC:\\GOOD\\X.EXE\n");
  EXPECT_EQ(run_paths_dialog(kSample), 2);
  EXPECT_EQ(std::string(settings.modified_name), padded("C:/BAD/X.EXE"));
  EXPECT_EQ(std::string(settings.reference_name), padded("C:/GOOD/X.EXE"));
  EXPECT_EQ(std::string(settings.source_path), padded("/"));
  EXPECT_FALSE(config_written());
  EXPECT_EQ(host.keys_left(), 0u);

  host.type(keys::kEsc);
  EXPECT_EQ(run_paths_dialog(kSample), 0);
}

}  // namespace
