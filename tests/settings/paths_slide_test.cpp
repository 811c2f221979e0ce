#include "settings/paths_slide.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/program_state.h"
#include "tests/settings/screen_picture.h"

namespace {

using picture::attrs;
using picture::repeat;
using picture::text;

TEST(PathsSlide, OpeningSplitsTheWindowAndMovesTheUnlockButton) {
  platform::TestBackend host;
  reset_program_state();
  set_default_settings();
  main_Draw();
  slide_Open();
  EXPECT_EQ(button_shift, 44);
  // The upper box closes on row 10, the lower one opens on row 16.
  EXPECT_EQ(text(10, 35, 76), "[" + repeat(40, '-') + "]");
  EXPECT_EQ(text(16, 35, 76), "{" + repeat(40, '-') + "}");
  EXPECT_EQ(attrs(10, 35, 76), repeat(42, 'F'));
  // The channel between them is empty but for the button at its far end.
  for (int row = 11; row <= 15; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(text(row, 19, 62), repeat(44, ' '));
    EXPECT_EQ(attrs(row, 19, 62), repeat(44, '.'));
  }
  EXPECT_EQ(text(13, 63, 76), "||  Unlock  ||");
  EXPECT_EQ(text(11, 63, 78), repeat(16, ' '));
  // The rest of the window's box stays: rows 8 and 18, and rows 9 and 17.
  EXPECT_EQ(text(8, 35, 76), "{" + repeat(40, '-') + "}");
  EXPECT_EQ(text(9, 35, 35), "|");
  EXPECT_EQ(text(17, 76, 76), "|");
}

}  // namespace
