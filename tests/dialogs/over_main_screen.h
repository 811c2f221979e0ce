// The world of a dialog test: the main screen drawn as at start-up, with
// the cursor hidden, and a snapshot of it to compare with.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/screen.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

struct OverMainScreen : ::testing::Test {
  platform::TestBackend host;
  std::optional<picture::Snapshot> main_screen;

  void SetUp() override {
    reset_program_state();
    set_default_settings();
    main_Draw();
    cursor_Toggle();
    main_screen.emplace();
  }

  bool as_main_screen(int row, int col) const {
    return bios::peek(row, col) == main_screen->at(row, col);
  }
};
