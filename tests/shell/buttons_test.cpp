// The button drawers: pressed and released forms, the slide, Kill and Quit.
#include "shell/buttons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "tests/support/program_reset.h"
#include "tests/support/scoped_value.h"
#include "tests/support/screen_picture.h"

namespace {

using picture::Area;

class ButtonsTest : public ::testing::Test {
 protected:
  ButtonsTest() { reset_program_state(); }
  ~ButtonsTest() override { reset_program_state(); }
  void draw(bool mono) {
    settings.mono = mono;
    main_Draw();
  }
  platform::TestBackend host;
};

TEST_F(ButtonsTest, PressedThenReleasedGivesBackTheMainScreen) {
  draw(false);
  picture::Snapshot drawn;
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
  EXPECT_TRUE(picture::unchanged(drawn));
}

// One drawing in one set: the picture of its cells, and nothing else changed.
struct Drawing {
  const char* name;
  bool mono;
  std::function<void()> draw;
  Area area;
  std::vector<std::string> want;
};

class DrawingTest : public ButtonsTest {
 protected:
  void expect_drawings(const std::vector<Drawing>& drawings) {
    for (const Drawing& d : drawings) {
      SCOPED_TRACE(d.name);
      draw(d.mono);
      picture::Snapshot drawn;
      d.draw();
      EXPECT_TRUE(picture::shows(d.want, d.area));
      EXPECT_TRUE(picture::unchanged_outside(drawn, {d.area}));
    }
  }
};

// clang-format off
// The raised button closes round the label, its outer columns blank.
TEST_F(DrawingTest, PressedPanelButtonClosesRoundTheLabel) {
  expect_drawings({
      {"colour", false, [] { panel_Button(1, kPressed); }, {8, 3, 10, 16},
       {"│  ┌──────┐  │", "FBBBBBBBBBBBBF",
        "│  │Write │  │", "FBBBRRRRRRBBBF",
        "│  └──────┘  │", "FBBBBBBBBBBBBF"}},
      {"mono", true, [] { panel_Button(1, kPressed); }, {8, 3, 10, 16},
       {"│  ┌──────┐  │", "FffffffffffffF",
        "│  │Write │  │", "FffffffffffffF",
        "│  └──────┘  │", "FffffffffffffF"}},
  });
}

// Released, the label is blue on grey in colour and bright in mono; pressed,
// white on red and black on grey.
TEST_F(DrawingTest, LabelColoursInBothSets) {
  expect_drawings({
      {"Write released, colour", false, [] { panel_Button(1, kReleased); }, {9, 3, 9, 16},
       {"││  Write   ││", "FBBLLLLLLLLBBF"}},
      {"Write released, mono", true, [] { panel_Button(1, kReleased); }, {9, 3, 9, 16},
       {"││  Write   ││", "FffFFFFFFFFffF"}},
      {"Paths pressed, colour", false, [] { lower_Button(1, kPressed); }, {19, 36, 21, 47},
       {"▄▄▄▄▄▄▄▄▄▄▄▄", "bbbbbbbbbbbb",
        "  │Paths │  ", "BBBRRRRRRBBB",
        "▀▀▀▀▀▀▀▀▀▀▀▀", "bbbbbbbbbbbb"}},
      {"Paths pressed, mono", true, [] { lower_Button(1, kPressed); }, {19, 36, 21, 47},
       {"▄▄▄▄▄▄▄▄▄▄▄▄", "gggggggggggg",
        "  │Paths │  ", "ffffffffffff",
        "▀▀▀▀▀▀▀▀▀▀▀▀", "gggggggggggg"}},
  });
}

// The flat buttons move their lines inwards onto the label's blanks.
TEST_F(DrawingTest, PressedLowerButtonMovesItsLinesInwards) {
  expect_drawings({
      {"Adjust, colour", false, [] { lower_Button(2, kPressed); }, {19, 50, 21, 61},
       {"▄▄▄▄▄▄▄▄▄▄▄▄", "bbbbbbbbbbbb",
        "  │Adjust│  ", "BBBRRRRRRBBB",
        "▀▀▀▀▀▀▀▀▀▀▀▀", "bbbbbbbbbbbb"}},
      {"Track, colour", false, [] { upper_Button(2, kPressed); }, {5, 58, 7, 69},
       {"▄▄▄▄▄▄▄▄▄▄▄▄", "bbbbbbbbbbbb",
        "  │Track │  ", "BBBRRRRRRBBB",
        "▀▀▀▀▀▀▀▀▀▀▀▀", "bbbbbbbbbbbb"}},
      {"Track, mono", true, [] { upper_Button(2, kPressed); }, {5, 58, 7, 69},
       {"▄▄▄▄▄▄▄▄▄▄▄▄", "gggggggggggg",
        "  │Track │  ", "ffffffffffff",
        "▀▀▀▀▀▀▀▀▀▀▀▀", "gggggggggggg"}},
  });
}

// Bye in the pressed attribute of each set; released, the Quit button is
// back as the main screen drew it.
TEST_F(DrawingTest, QuitShowsByeAndGivesBackQuit) {
  expect_drawings({
      {"Bye, colour", false, [] { quit_Button(true); }, {19, 13, 21, 22},
       {" ┌──────┐ ", ".gggggggg.",
        " │ Bye! │ ", "BLRRRRRRLB",
        " └──────┘ ", ".gggggggg."}},
      {"Bye, mono", true, [] { quit_Button(true); }, {19, 13, 21, 22},
       {" ┌──────┐ ", ".gggggggg.",
        " │ Bye! │ ", "ffFFFFFFff",
        " └──────┘ ", ".gggggggg."}},
      {"Quit again, colour", false, [] { quit_Button(true); quit_Button(false); }, {19, 13, 21, 22},
       {" ┌──────┐ ", ".gggggggg.",
        " │ Quit │ ", "BLLLLLLLLB",
        " └──────┘ ", ".gggggggg."}},
      {"Quit again, mono", true, [] { quit_Button(true); quit_Button(false); }, {19, 13, 21, 22},
       {" ┌──────┐ ", ".gggggggg.",
        " │ Quit │ ", "ffffffffff",
        " └──────┘ ", ".gggggggg."}},
  });
}
// clang-format on

// The slid Unlock box stands over the cells the first one left behind, and
// over the message window's left line.
TEST_F(ButtonsTest, ButtonShiftSlidesThePanelButton) {
  for (bool mono : {false, true}) {
    SCOPED_TRACE(mono ? "mono" : "colour");
    draw(mono);
    picture::Snapshot drawn;
    {
      ScopedValue shift(shell_state::button_shift, 10);
      panel_Button(4, kReleased);
    }
    const Area area = {11, 17, 15, 44};
    // clang-format off
    EXPECT_TRUE(picture::shows(
        mono ? std::vector<std::string>{"                  │         ", "..................FFFFFFFFFF",
                                        "  │┌────────│┌──────────┐│  ", "..FfffffffffFffffffffffffFFF",
                                        "  ││  Unlock││  Unlock  ││  ", "..FffFFFFFFFFffFFFFFFFFffFFF",
                                        "  │└────────│└──────────┘│  ", "..FfffffffffFffffffffffffFFF",
                                        "                  │         ", "..................FFFFFFFFFF"}
             : std::vector<std::string>{"                  │         ", "..................FFFFFFFFFF",
                                        "  │┌────────│┌──────────┐│  ", "..FBBBBBBBBBFBBBBBBBBBBBBFFF",
                                        "  ││  Unlock││  Unlock  ││  ", "..FBBLLLLLLLFBBLLLLLLLLBBFFF",
                                        "  │└────────│└──────────┘│  ", "..FBBBBBBBBBFBBBBBBBBBBBBFFF",
                                        "                  │         ", "..................FFFFFFFFFF"},
        area));
    // clang-format on
    EXPECT_TRUE(picture::unchanged_outside(drawn, {area}));
  }
}

TEST_F(ButtonsTest, KillAnimationEndsAsDrawnWithOnlyTheBarCellsBlanked) {
  draw(false);
  picture::Snapshot drawn;
  int pauses_before = host.pauses_ms;
  kill_Button(true);
  // clang-format off
  EXPECT_TRUE(picture::shows({"║             ┌──────┐              ", "F.............gggggggg..............",
                              "║             │ Kill │              ", "F..FFFFFFFFFFBLLLLLLLLBFFFFFFFFFF...",
                              "║             └──────┘              ", "F.............gggggggg.............."},
                             {5, 0, 7, 35}));
  // clang-format on
  EXPECT_TRUE(picture::unchanged_outside(drawn, {{6, 3, 6, 12}, {6, 23, 6, 32}}));
  // One short pause for each cell of the outline, 18 in all, and one for
  // each step of the bars, 9 out and 10 back.
  EXPECT_EQ(host.pauses_ms - pauses_before, (18 + 9 + 10) * 15);
}

// At each short pause of the Kill animation: the attributes of the Kill box,
// and row 6 from column 3 to column 32, where the bars run.
class KillFlashRecorder : public platform::TestBackend {
 public:
  void present(platform::PresentReason why) override {
    TestBackend::present(why);
    if (why != platform::PresentReason::kPause) return;
    box_at_pause.push_back(picture::dump({5, 14, 7, 21}));
    bars_at_pause.push_back(picture::dump({6, 3, 6, 32}));
  }
  std::vector<std::vector<std::string>> box_at_pause;
  std::vector<std::vector<std::string>> bars_at_pause;
};

TEST(KillFlash, TheLightRunsOnceRoundTheBoxWhileTheLabelIsPressed) {
  reset_program_state();
  KillFlashRecorder host;
  main_Draw();
  kill_Button(true);
  // The outline from the top-left corner clockwise; the one cell lit at each
  // pause is white on black, the label white on red meanwhile.
  std::vector<std::pair<int, int>> order = {{5, 14}};
  for (int col = 15; col <= 20; ++col) order.push_back({5, col});
  order.insert(order.end(), {{5, 21}, {6, 21}, {7, 21}});
  for (int col = 20; col >= 15; --col) order.push_back({7, col});
  order.insert(order.end(), {{7, 14}, {6, 14}});
  ASSERT_EQ(host.box_at_pause.size(), order.size() + 19);
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> want = {"┌──────┐", "gggggggg", "│ Kill │",
                                     "LRRRRRRL", "└──────┘", "gggggggg"};
    want[2 * (order[i].first - 5) + 1][order[i].second - 14] = 'F';
    EXPECT_EQ(host.box_at_pause[i], want);
  }
  // Then each step of the bars: out from the box to columns 4 and 31, and
  // back in from columns 3 and 32, which are blanked too; the label stays
  // pressed meanwhile.
  const std::vector<std::vector<std::string>> bars = {
      {"         █ │ Kill │ █         ", ".........FBLRRRRRRLBF........."},
      {"        ██ │ Kill │ ██        ", "........FFBLRRRRRRLBFF........"},
      {"       ███ │ Kill │ ███       ", ".......FFFBLRRRRRRLBFFF......."},
      {"      ████ │ Kill │ ████      ", "......FFFFBLRRRRRRLBFFFF......"},
      {"     █████ │ Kill │ █████     ", ".....FFFFFBLRRRRRRLBFFFFF....."},
      {"    ██████ │ Kill │ ██████    ", "....FFFFFFBLRRRRRRLBFFFFFF...."},
      {"   ███████ │ Kill │ ███████   ", "...FFFFFFFBLRRRRRRLBFFFFFFF..."},
      {"  ████████ │ Kill │ ████████  ", "..FFFFFFFFBLRRRRRRLBFFFFFFFF.."},
      {" █████████ │ Kill │ █████████ ", ".FFFFFFFFFBLRRRRRRLBFFFFFFFFF."},
      {" █████████ │ Kill │ █████████ ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
      {"  ████████ │ Kill │ ████████  ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
      {"   ███████ │ Kill │ ███████   ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
      {"    ██████ │ Kill │ ██████    ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
      {"     █████ │ Kill │ █████     ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
      {"      ████ │ Kill │ ████      ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
      {"       ███ │ Kill │ ███       ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
      {"        ██ │ Kill │ ██        ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
      {"         █ │ Kill │ █         ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
      {"           │ Kill │           ", "FFFFFFFFFFBLRRRRRRLBFFFFFFFFFF"},
  };
  const std::vector<std::vector<std::string>> shown(host.bars_at_pause.begin() + 18,
                                                    host.bars_at_pause.end());
  EXPECT_EQ(shown, bars);
  EXPECT_EQ(picture::attrs(6, 14, 21), "LLLLLLLL");
  reset_program_state();
}

TEST_F(ButtonsTest, BandRedrawsPartOfRow22) {
  draw(false);
  picture::Snapshot drawn;
  for (int col = 3; col <= 77; ++col) bios::poke(22, col, 'x', 0);
  draw_band(3, 77);
  EXPECT_TRUE(picture::unchanged(drawn));
}

}  // namespace
