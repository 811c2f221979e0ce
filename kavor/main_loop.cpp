// The main loop: one key, one button's operation, until Q.
#include <cstdint>

#include "dialogs/adjust.h"
#include "dialogs/dialogs.h"
#include "dialogs/extensions_editor.h"
#include "dialogs/help.h"
#include "kavor/startup.h"
#include "operations/filter_button.h"
#include "operations/lock.h"
#include "operations/sample_extract.h"
#include "operations/track.h"
#include "operations/verify_button.h"
#include "operations/write.h"
#include "platform/keyboard.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/pause.h"
#include "shell/video_setup.h"

namespace {

// The press and the release frame the call: without the second one the button would stay drawn as
// pressed after the help returns.
void help_row() {
  panel_Button(6, kPressed);
  run_help();
  panel_Button(6, kReleased);
}

// Only a result of -1 is reported. The button is released in either case, so the message and the
// panel are both in order when the loop waits for the next key.
void paths_row() {
  lower_Button(1, kPressed);
  if (run_paths_dialog(1) == -1) {
    msg_Clear();
    msg_Print("\nConfiguration file error");
  }
  lower_Button(1, kReleased);
}

void adjust_row() {
  lower_Button(2, kPressed);
  pause_Button();
  run_adjust();  // it releases the lower buttons and restores the hint itself
}

void extensions_row() {
  lower_Button(3, kPressed);
  hint_Show(" Use the arrow keys to move, ESC to exit; wildcards allowed. ");
  run_extensions_editor();
  hint_Default();
  lower_Button(3, kReleased);
}

void sample_row() {
  upper_Button(1, kPressed);
  sample_extract();
  upper_Button(1, kReleased);
}

void track_row() {
  upper_Button(2, kPressed);
  track();
  upper_Button(2, kReleased);
}

// The empty function is needed because run_button calls the row's pointer without a null test.
void quit_row() {}  // the loop ends on Q; Quit follows

struct ButtonRow {
  // The high byte is the scan code and the low byte the character: 0x1177 is scan code 0x11 with
  // 'w' (0x77), and 0x1157 is the same key with 'W'.
  uint16_t lower;  // whole BIOS codes: the letter with its own scan code
  uint16_t upper;
  const char* button;
  void (*run)();
};

// Keys are matched as whole codes, so a letter arriving with another scan code finds no row. Codes
// must be unique, since find_row stops at the first match.
constexpr ButtonRow kButtons[] = {
    {0x1177, 0x1157, "Write", write_archive},  {0x266C, 0x264C, "Lock", lock_button},
    {0x2F76, 0x2F56, "Verify", verify_button}, {0x1675, 0x1655, "Unlock", unlock_button},
    {0x2166, 0x2146, "Filter", filter_button}, {0x2368, 0x2348, "Help", help_row},
    {0x1970, 0x1950, "Paths", paths_row},      {0x1E61, 0x1E41, "Adjust", adjust_row},
    {0x1265, 0x1245, "Ext.", extensions_row},  {0x1F73, 0x1F53, "Sample", sample_row},
    {0x1474, 0x1454, "Track", track_row},      {0x1071, 0x1051, "Quit", quit_row},
};

const ButtonRow* find_row(uint16_t key) {
  for (const ButtonRow& row : kButtons)
    if (key == row.lower || key == row.upper) return &row;
  return nullptr;  // Kill (K) and every other key do nothing here
}

// These are the two codes of the Quit row. Change both places together, or the key would find its
// row without ending the loop.
constexpr bool is_quit(uint16_t key) {
  return key == 0x1071 || key == 0x1051;
}

}  // namespace

const char* button_for_key(uint16_t key) {
  const ButtonRow* row = find_row(key);
  return row != nullptr ? row->button : nullptr;
}

bool run_button(uint16_t key) {
  const ButtonRow* row = find_row(key);
  if (row == nullptr) return false;
  row->run();
  return true;
}

// The start value 0 is no quit code, so at least one key is read. Q itself still passes through
// run_button before the condition is tested again, and keys without a row are dropped because the
// result is ignored.
int main_loop() {
  uint16_t key = 0;
  while (!is_quit(key)) {
    key = bios::key_wait();
    run_button(key);
  }
  // leave_screen comes last, so that the Quit button and the pause still happen on the panel.
  quit_Button(true);
  pause_Button();
  leave_screen();
  return 0;
}
