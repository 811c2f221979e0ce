#include "operations/filter_button.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/screen.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

std::string padded(std::string value) {
  value.resize(40, ' ');
  return value;
}

struct FilterButton : ::testing::Test {
  platform::TestBackend host;
  void SetUp() override {
    reset_program_state();
    set_default_settings();
    main_Draw();
    cursor_Toggle();
  }
};

TEST_F(FilterButton, TheBoxShowsTheNameWithBackslashesAndKeepsSlashes) {
  std::memcpy(settings.program_name, "C:/UTIL/X.COM A", 15);
  EXPECT_THROW(filter_button(), platform::KeyboardExhausted);
  EXPECT_EQ(picture::text(17, 36, 75), padded("C:\\UTIL\\X.COM A"));
  // Pressed while the box is up: the label in the pressed attribute.
  EXPECT_EQ(picture::attrs(17, 7, 12), "RRRRRR");
}

TEST_F(FilterButton, EscKeepsTheTypedNameAndReleasesTheButton) {
  const picture::Snapshot main_screen;
  host.type_text("C:\\UTIL\\Y.EXE ARG\x1b");
  filter_button();
  EXPECT_EQ(std::string(settings.program_name), padded("C:/UTIL/Y.EXE ARG"));
  EXPECT_TRUE(picture::unchanged(main_screen));
}

// Until the filter is built, a confirmed name must not look like a passed check.
TEST_F(FilterButton, AConfirmedNameSaysThatNothingIsRun) {
  host.type_text("X.EXE\n");
  filter_button();
  std::string window;
  for (int row = 9; row <= 17; ++row) window += picture::text(row, 36, 75);
  EXPECT_NE(window.find("nothing is run."), std::string::npos) << window;
}

}  // namespace
