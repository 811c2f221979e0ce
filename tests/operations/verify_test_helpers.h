// Shared by the Verify and alert tests: a fresh program state on the test
// platform, and the message window as one line.
#pragma once

#include <string>

#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace verify_test {

class Screen {
 public:
  Screen() {
    reset_program_state();
    set_default_settings();
  }
  platform::TestBackend host;
};

// The message window from column 37 on (where a line after a line feed
// starts), empty rows dropped, lines joined by "|".
inline std::string msg_window() {
  std::string all;
  for (const std::string& line : picture::window_lines()) {
    if (line.size() <= 1) continue;
    if (!all.empty()) all += "|";
    all += line.substr(1);
  }
  return all;
}

}  // namespace verify_test
