// Shared by the Verify and alert tests: a fresh program state on the test
// platform, and readers of the message window and the hint bar.
#pragma once

#include <string>

#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "tests/support/program_reset.h"

namespace verify_test {

class Screen {
 public:
  Screen() {
    reset_program_state();
    set_default_settings();
  }
  platform::TestBackend host;
};

inline std::string cells_text(int row, int first, int last) {
  std::string text;
  for (int col = first; col <= last; ++col) text += static_cast<char>(bios::peek(row, col).ch);
  return text;
}

// The message window from column 37 on (where a line after a line feed
// starts), trailing blanks and empty rows dropped, lines joined by "|".
inline std::string msg_window() {
  std::string all;
  for (int row = 9; row <= 17; ++row) {
    std::string line = cells_text(row, 37, 75);
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) continue;
    if (!all.empty()) all += "|";
    all += line;
  }
  return all;
}

inline std::string hint_bar() {
  return cells_text(23, 1, 78);
}

}  // namespace verify_test
