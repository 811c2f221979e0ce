// The ALERT box over the left panel, and its key loop: delete the file,
// update its CRC in the Archive, print its name, or go on.
#include <cstdint>
#include <string>

#include "crc/archive.h"
#include "operations/verify.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/keyboard.h"
#include "shell/attributes.h"
#include "shell/buttons.h"
#include "shell/glyphs.h"
#include "shell/message.h"
#include "shell/screen.h"

namespace {

// The box covers columns 2 to 33 from row 8 down; its inside is 30 columns.
constexpr int kLeft = 2;
constexpr int kRight = 33;
constexpr int kInside = 3;
constexpr int kWidth = 30;
constexpr int kTop = 8;
constexpr int kBottomMost = 19;  // the modified variant's bottom border

constexpr uint8_t kJoinLeft = 0xC6;
constexpr uint8_t kJoinRight = 0xB5;
constexpr uint8_t kCornerLeft = 0xD4;
constexpr uint8_t kCornerRight = 0xBE;
constexpr uint8_t kArrowDown = 0x1F;
constexpr uint8_t kArrowUp = 0x1E;

// A row of the box between the single vertical lines of columns 2 and 33.
void framed_text(int row, const char* text, AttrRole role) {
  screen_PutRun(kLeft, row, 1, glyph::kVertical, attr(ATTR_FRAME));
  screen_PutTextAt(row, kInside, text, attr(role));
  screen_PutRun(kRight, row, 1, glyph::kVertical, attr(ATTR_FRAME));
}

// A row of double lines ending in the given frame characters.
void double_line(int row, uint8_t left, uint8_t right) {
  screen_PutRun(kLeft, row, 1, left, attr(ATTR_FRAME));
  screen_PutRun(kInside, row, kWidth, glyph::kDoubleHorizontal, attr(ATTR_BUTTON_FRAME));
  screen_PutRun(kRight, row, 1, right, attr(ATTR_FRAME));
}

// Two blanks, the arrow, blanks to the end of the inside.
void arrow_line(int row, uint8_t arrow) {
  screen_PutRun(kLeft, row, 1, glyph::kVertical, attr(ATTR_FRAME));
  screen_PutRun(kInside, row, kWidth, ' ', attr(ATTR_BUTTON_FRAME));
  screen_PutRun(kInside + 2, row, 1, arrow, attr(ATTR_BUTTON_FRAME));
  screen_PutRun(kRight, row, 1, glyph::kVertical, attr(ATTR_FRAME));
}

bool modified_variant(int calling_button) {
  return calling_button > 0;
}

// U: the new CRC over the stored one; the Archive keeps its length.
void update_crc(std::FILE* archive, uint16_t new_crc) {
  // Track passes no Archive and never offers U; should a modified alert
  // come without one, saying so beats pretending the CRC was written.
  if (archive != nullptr && archive_rewrite_crc(archive, new_crc)) {
    msg_Print("\nNew CRC written.");
  } else {
    msg_Print("\n    ***** Error writing file *****");
  }
}

// k: the Kill animation, then the file checked goes, read-only or not; a
// link at any step of its name, or another file there now, is refused.
void delete_file(const char* path, const dos::FileId& checked) {
  kill_Button(true);
  if (dos::remove_checked_file(path, checked)) {
    msg_Print("\nFile deleted.");
  } else {
    msg_Print("\n   *** Error: cannot delete file ***");
  }
}

// P: one line on LPT1. False when the device cannot be opened.
bool print_name(const char* path) {
  std::string line = "\r\n";
  line += path;
  if (dos::print_line(line)) return true;
  msg_Print("\nPrinter access error.");
  return false;
}

// The box area back to white-on-black blanks and the buttons it covered
// drawn again, the calling one pressed.
void close_alert(int calling_button) {
  screen_ScrollUp(0, kTop, kLeft, kBottomMost, kRight, 0x07);
  quit_Button(false);
  for (int index = 1; index <= 6; ++index) panel_Button(index, index == calling_button);
  hint_Show(" Push ESC to abort. ");
}

// One key without echo. A key without a character comes as 0 and then its
// scan code; the pair is taken together and yields 0, so that a scan code
// that happens to equal a letter (Left arrow 0x4B is "K", Down 0x50 is "P")
// is never taken for that letter.
int read_choice() {
  const int ch = dos::getch_noecho();
  if (ch == 0) {
    dos::getch_noecho();
    return 0;
  }
  return ch;
}

}  // namespace

void alert_dialog(int calling_button) {
  const bool modified = modified_variant(calling_button);

  screen_PutRun(kInside, kTop, kWidth, ' ', attr(ATTR_PRESSED));

  screen_PutRun(kLeft, 9, 1, glyph::kVertical, attr(ATTR_FRAME));
  screen_PutRun(kInside, 9, 1, glyph::kFullBlock, attr(ATTR_PRESSED));
  screen_PutTextAt(9, kInside + 1, "     !!! A L E R T !!!      ", attr(ATTR_ALERT));
  screen_PutRun(kInside + kWidth - 1, 9, 1, glyph::kFullBlock, attr(ATTR_PRESSED));
  screen_PutRun(kRight, 9, 1, glyph::kVertical, attr(ATTR_FRAME));

  if (modified) {
    framed_text(10, " This file has been modified  ", ATTR_PRESSED);
    framed_text(11, "    since last CRC count.     ", ATTR_PRESSED);
  } else {
    framed_text(10, "     The sample has been      ", ATTR_PRESSED);
    framed_text(11, "     found in this file.      ", ATTR_PRESSED);
  }
  double_line(12, kJoinLeft, kJoinRight);

  int row = 13;
  arrow_line(row++, kArrowDown);
  framed_text(row++, "  K : Delete infected file.   ", ATTR_BUTTON_FRAME);
  if (modified) framed_text(row++, "  U : Update CRC in archive.  ", ATTR_BUTTON_FRAME);
  framed_text(row++, "  P : Print file name (LPT1). ", ATTR_BUTTON_FRAME);
  framed_text(row++, "  C : Continue.               ", ATTR_BUTTON_FRAME);
  arrow_line(row++, kArrowUp);
  double_line(row, kCornerLeft, kCornerRight);

  hint_Show(" Push one of the displayed letters. ");
}

void handle_alert(const char* path, uint16_t new_crc, int calling_button, std::FILE* archive,
                  const dos::FileId& checked) {
  const bool modified = modified_variant(calling_button);
  alert_dialog(calling_button);

  for (bool waiting = true; waiting;) {
    switch (read_choice()) {
      case 'u':
      case 'U':
        if (!modified) break;  // not offered by the sample-found box
        update_crc(archive, new_crc);
        waiting = false;
        break;
      // The box shows "K"; Shift or Caps Lock must not turn the choice
      // into a key that is silently ignored.
      case 'k':
      case 'K':
        delete_file(path, checked);
        waiting = false;
        break;
      case 'p':
      case 'P':
        waiting = print_name(path);
        break;
      case 'c':
      case 'C':
      case keys::kEscChar:
        waiting = false;
        break;
      default:
        break;
    }
  }
  close_alert(calling_button);
}
