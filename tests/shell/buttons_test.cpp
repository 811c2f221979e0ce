// The button drawers: pressed and released forms, the slide, Kill and Quit.
#include "shell/buttons.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "settings/settings.h"
#include "shell/shell_state.h"
#include "tests/shell/attribute_sets.h"
#include "tests/shell/screen_fixture.h"
#include "tests/support/program_reset.h"

namespace {

class ButtonsTest : public ScreenTest {
 protected:
  void draw(const AttributeSet& set) {
    settings.mono = set.mono;
    main_Draw();
  }
  static void expect_same(const ScreenCopy& want) {
    for (int row = 0; row < bios::kRows; ++row)
      for (int col = 0; col < bios::kCols; ++col)
        EXPECT_EQ(at(row, col), want.cells[row][col]) << row << "," << col;
  }
};

TEST_F(ButtonsTest, PressedThenReleasedGivesBackTheMainScreen) {
  draw(kColourSet);
  ScreenCopy drawn;
  for (int index = 1; index <= 6; ++index) {
    panel_Button(index, kPressed);
    panel_Button(index, kReleased);
  }
  for (int index = 1; index <= 2; ++index) {
    upper_Button(index, kPressed);
    upper_Button(index, kReleased);
  }
  for (int index = 1; index <= 3; ++index) {
    lower_Button(index, kPressed);
    lower_Button(index, kReleased);
  }
  quit_Button(true);
  quit_Button(false);
  expect_same(drawn);
}

TEST_F(ButtonsTest, PressedPanelButtonClosesRoundTheLabel) {
  draw(kColourSet);
  panel_Button(1, kPressed);
  for (int row = 8; row <= 10; ++row) {
    expect_run(row, 3, 1, 0xB3, 0x0F);
    expect_run(row, 4, 2, ' ', 0x1F);
    expect_run(row, 14, 2, ' ', 0x1F);
    expect_run(row, 16, 1, 0xB3, 0x0F);
  }
  expect_run(8, 6, 1, 0xDA, 0x1F);
  expect_run(8, 7, 6, 0xC4, 0x1F);
  expect_run(8, 13, 1, 0xBF, 0x1F);
  expect_run(9, 6, 1, 0xB3, 0x1F);
  expect_text(9, 7, "Write ", 0x4F);
  expect_run(9, 13, 1, 0xB3, 0x1F);
  expect_run(10, 6, 1, 0xC0, 0x1F);
  expect_run(10, 13, 1, 0xD9, 0x1F);
}

TEST_F(ButtonsTest, LabelColoursInBothSets) {
  struct Case {
    AttributeSet set;
    uint8_t released, pressed;
  } cases[] = {{kColourSet, 0x79, 0x4F}, {kMonoSet, 0x0F, 0x70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.name);
    draw(c.set);
    expect_text(9, 7, "Write ", c.released);
    expect_run(8, 4, 1, 0xDA, c.set.button_frame);
    panel_Button(1, kPressed);
    expect_text(9, 7, "Write ", c.pressed);
    lower_Button(1, kPressed);
    expect_text(20, 39, "Paths ", c.pressed);
  }
}

TEST_F(ButtonsTest, PressedLowerButtonMovesItsLinesInwards) {
  draw(kColourSet);
  lower_Button(2, kPressed);
  for (int col : {50, 51, 60, 61}) expect_run(20, col, 1, ' ', 0x1F);
  expect_run(20, 52, 1, 0xB3, 0x1F);
  expect_run(20, 59, 1, 0xB3, 0x1F);
  expect_text(20, 53, "Adjust", 0x4F);
  expect_run(19, 50, 12, 0xDC, 0x01);
  expect_run(21, 50, 12, 0xDF, 0x01);
}

TEST_F(ButtonsTest, ButtonShiftSlidesThePanelButton) {
  draw(kColourSet);
  shell_state::button_shift = 10;
  panel_Button(4, kReleased);
  for (int row = 12; row <= 14; ++row) {
    expect_run(row, 29, 1, 0xB3, 0x0F);
    expect_run(row, 42, 1, 0xB3, 0x0F);
  }
  expect_run(12, 30, 1, 0xDA, 0x1F);
  expect_run(12, 31, 10, 0xC4, 0x1F);
  expect_run(12, 41, 1, 0xBF, 0x1F);
  expect_text(13, 30, "\xB3 ", 0x1F);
  expect_run(13, 32, 1, ' ', 0x79);
  expect_text(13, 33, "Unlock", 0x79);
  expect_run(14, 41, 1, 0xD9, 0x1F);
}

TEST_F(ButtonsTest, QuitShowsByeAndGivesBackQuit) {
  draw(kMonoSet);
  quit_Button(true);
  expect_text(20, 15, " Bye! ", 0x0F);
  quit_Button(false);
  expect_text(20, 15, " Quit ", 0x70);
}

TEST_F(ButtonsTest, KillAnimationEndsAsDrawnWithOnlyTheBarCellsBlanked) {
  draw(kColourSet);
  ScreenCopy drawn;
  int pauses_before = host.pauses_ms;
  kill_Button(true);
  for (int row = 0; row < bios::kRows; ++row)
    for (int col = 0; col < bios::kCols; ++col) {
      bool bar = row == 6 && ((col >= 3 && col <= 12) || (col >= 23 && col <= 32));
      bios::Cell want = bar ? bios::Cell{' ', 0x0F} : drawn.cells[row][col];
      EXPECT_EQ(at(row, col), want) << row << "," << col;
    }
  // One short pause for each cell of the outline, 18 in all.
  EXPECT_EQ(host.pauses_ms - pauses_before, 18 * 15);
}

// At each short pause of the Kill animation: the outline cells lit in
// ATTR_FRAME, and the label's attribute.
class KillFlashRecorder : public platform::TestBackend {
 public:
  void present(platform::PresentReason why) override {
    TestBackend::present(why);
    if (why != platform::PresentReason::kPause) return;
    std::vector<std::pair<int, int>> lit;
    for (int row = 5; row <= 7; ++row)
      for (int col = 14; col <= 21; ++col)
        if (bios::peek(row, col).attr == 0x0F) lit.push_back({row, col});
    lit_at_pause.push_back(lit);
    label_attrs.push_back(bios::peek(6, 15).attr);
  }
  std::vector<std::vector<std::pair<int, int>>> lit_at_pause;
  std::vector<uint8_t> label_attrs;
};

TEST(KillFlash, TheLightRunsOnceRoundTheBoxWhileTheLabelIsPressed) {
  reset_program_state();
  KillFlashRecorder host;
  main_Draw();
  kill_Button(true);
  std::vector<std::pair<int, int>> order = {{5, 14}};
  for (int col = 15; col <= 20; ++col) order.push_back({5, col});
  order.insert(order.end(), {{5, 21}, {6, 21}, {7, 21}});
  for (int col = 20; col >= 15; --col) order.push_back({7, col});
  order.insert(order.end(), {{7, 14}, {6, 14}});
  ASSERT_EQ(host.lit_at_pause.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::pair<int, int>> just_this_cell = {order[i]};
    EXPECT_EQ(host.lit_at_pause[i], just_this_cell);
    EXPECT_EQ(host.label_attrs[i], 0x4F);
  }
  EXPECT_EQ(bios::peek(6, 15).attr, 0x79);
  reset_program_state();
}

TEST_F(ButtonsTest, BandRedrawsPartOfRow22) {
  draw(kColourSet);
  ScreenCopy drawn;
  for (int col = 3; col <= 77; ++col) bios::poke(22, col, 'x', 0);
  draw_band(3, 77);
  expect_same(drawn);
}

}  // namespace
