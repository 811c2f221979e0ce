// The Sample and Track rows of the main loop: the button pressed while its
// operation runs, released after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kavor/startup.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "tests/support/program_reset.h"

namespace {

// The screen each time a key is waited for.
class ScreenAtWaits : public platform::TestBackend {
 public:
  std::optional<uint16_t> next_key(bool wait, bool consume) override {
    if (wait) at_waits.push_back(bios::video());
    return TestBackend::next_key(wait, consume);
  }
  std::vector<bios::VideoState> at_waits;
};

// The upper button's rows 5 to 7, columns 42 to 69 (Sample and Track).
std::vector<bios::Cell> upper_buttons(const bios::VideoState& screen) {
  std::vector<bios::Cell> cells;
  for (int row = 5; row <= 7; ++row)
    for (int col = 42; col <= 69; ++col) cells.push_back(screen.cells[row][col]);
  return cells;
}

TEST(SampleAndTrackRows, TheButtonIsPressedWhileItsOperationRuns) {
  struct Case {
    uint16_t key;
    int button;
  } cases[] = {{0x1F73, 1}, {0x1F53, 1}, {0x1474, 2}, {0x1454, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ScreenAtWaits host;
    reset_program_state();
    main_Draw();
    const std::vector<bios::Cell> released = upper_buttons(bios::video());
    upper_Button(c.button, kPressed);
    const std::vector<bios::Cell> pressed = upper_buttons(bios::video());
    main_Draw();
    host.type(keys::kEsc);  // leaves the Sample dialog or the Track menu
    EXPECT_TRUE(run_button(c.key));
    ASSERT_EQ(host.at_waits.size(), 1u);
    EXPECT_EQ(upper_buttons(host.at_waits[0]), pressed);
    EXPECT_EQ(upper_buttons(bios::video()), released);
    for (int row = 9; row <= 17; ++row)
      for (int col = 37; col <= 75; ++col) EXPECT_EQ(bios::peek(row, col).ch, ' ') << "no end line";
  }
}

}  // namespace
