// The main screen's picture, cell by cell, in both attribute sets.
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "shell/buttons.h"
#include "tests/shell/attribute_sets.h"
#include "tests/shell/screen_fixture.h"

namespace {

class MainScreenPicture : public ScreenTest, public ::testing::WithParamInterface<AttributeSet> {
 protected:
  MainScreenPicture() {
    settings.mono = GetParam().mono;
    main_Draw();
  }

  // Each check marks its cells, so that the rest can be checked as unwritten.
  void run(int row, int col, int count, uint8_t ch, uint8_t attribute) {
    expect_run(row, col, count, ch, attribute);
    for (int i = 0; i < count; ++i) seen[row][col + i] = true;
  }
  void text(int row, int col, const char* t, uint8_t attribute) {
    expect_text(row, col, t, attribute);
    for (int i = 0; t[i] != '\0'; ++i) seen[row][col + i] = true;
  }

  void small_box(int top, const char* label) {
    const AttributeSet& a = GetParam();
    run(top, 14, 1, 0xDA, a.plain);
    run(top, 15, 6, 0xC4, a.plain);
    run(top, 21, 1, 0xBF, a.plain);
    run(top + 1, 13, 1, ' ', a.button_frame);
    run(top + 1, 14, 1, 0xB3, a.key_label);
    text(top + 1, 15, label, a.key_label);
    run(top + 1, 21, 1, 0xB3, a.key_label);
    run(top + 1, 22, 1, ' ', a.button_frame);
    run(top + 2, 14, 1, 0xC0, a.plain);
    run(top + 2, 15, 6, 0xC4, a.plain);
    run(top + 2, 21, 1, 0xD9, a.plain);
  }

  void flat_button(int m, int c, const char* label) {
    const AttributeSet& a = GetParam();
    run(m - 1, c, 12, 0xDC, a.shadow);
    run(m, c, 1, ' ', a.button_frame);
    run(m, c + 1, 1, 0xB3, a.button_frame);
    run(m, c + 2, 1, ' ', a.label);
    text(m, c + 3, label, a.label);
    run(m, c + 9, 1, ' ', a.label);
    run(m, c + 10, 1, 0xB3, a.button_frame);
    run(m, c + 11, 1, ' ', a.button_frame);
    run(m + 1, c, 12, 0xDF, a.shadow);
  }

  void panel_button(int r, int c, const char* label) {
    const AttributeSet& a = GetParam();
    for (int row = r; row <= r + 2; ++row) {
      run(row, c + 3, 1, 0xB3, a.frame);
      run(row, c + 16, 1, 0xB3, a.frame);
    }
    run(r, c + 4, 1, 0xDA, a.button_frame);
    run(r, c + 5, 10, 0xC4, a.button_frame);
    run(r, c + 15, 1, 0xBF, a.button_frame);
    run(r + 1, c + 4, 1, 0xB3, a.button_frame);
    run(r + 1, c + 5, 1, ' ', a.button_frame);
    run(r + 1, c + 6, 1, ' ', a.label);
    text(r + 1, c + 7, label, a.label);
    run(r + 1, c + 13, 1, ' ', a.label);
    run(r + 1, c + 14, 1, ' ', a.button_frame);
    run(r + 1, c + 15, 1, 0xB3, a.button_frame);
    run(r + 2, c + 4, 1, 0xC0, a.button_frame);
    run(r + 2, c + 5, 10, 0xC4, a.button_frame);
    run(r + 2, c + 15, 1, 0xD9, a.button_frame);
  }

  bool seen[bios::kRows][bios::kCols] = {};
};

TEST_P(MainScreenPicture, Banner) {
  const AttributeSet& a = GetParam();
  for (int row = 0; row <= 4; ++row)
    for (int col = 0; col < bios::kCols; ++col)
      EXPECT_EQ(at(row, col).attr, row == 1 && col >= 62 && col <= 66   ? a.subtitle
                                   : row == 2 && col >= 58 && col <= 71 ? a.subtitle
                                                                        : a.banner)
          << row << "," << col;
  // The top line, with the letters' tops rising into it.
  EXPECT_EQ(at(0, 0).ch, 0xDB);
  EXPECT_EQ(at(0, 79).ch, 0xDB);
  for (int col = 1; col <= 78; ++col) {
    bool letters = col >= 31 && col <= 51;
    uint8_t ch = at(0, col).ch;
    EXPECT_TRUE(ch == 0xDF || (letters && ch == 0xDB)) << col;
  }
  EXPECT_EQ(at(1, 0).ch, 0xDF);
  EXPECT_EQ(at(1, 79).ch, 0xDF);
  for (int row = 1; row <= 2; ++row)
    for (int col = 0; col < bios::kCols; ++col) {
      uint8_t ch = at(row, col).ch;
      if (col >= 31 && col <= 51) {
        EXPECT_TRUE(ch == ' ' || ch == 0xDB || ch == 0xDC || ch == 0xDF) << row << "," << col;
      }
    }
  text(1, 62, "Virus", a.subtitle);
  text(2, 58, "Control Device", a.subtitle);
  for (int col : {1, 30, 52, 61, 67, 78}) EXPECT_EQ(at(1, col).ch, ' ') << col;
  for (int col : {0, 30, 52, 57, 72, 79}) EXPECT_EQ(at(2, col).ch, ' ') << col;
  run(4, 0, 80, 0xDC, a.banner);

  // The notice is one line, centred.
  int first = 0, last = 79;
  while (first < 80 && at(3, first).ch == ' ') ++first;
  while (last >= 0 && at(3, last).ch == ' ') --last;
  ASSERT_LT(first, last);
  EXPECT_LE(std::abs(first - (79 - last)), 1);
}

TEST_P(MainScreenPicture, FramesButtonsBandHintAndBottomLine) {
  const AttributeSet& a = GetParam();
  for (int row = 5; row <= 23; ++row) {
    run(row, 0, 1, 0xBA, a.frame);
    run(row, 79, 1, 0xBA, a.frame);
  }
  small_box(5, " Kill ");
  small_box(19, " Quit ");
  flat_button(6, 42, "Sample");
  flat_button(6, 58, "Track ");
  flat_button(20, 36, "Paths ");
  flat_button(20, 50, "Adjust");
  flat_button(20, 64, " Ext. ");
  const char* labels[] = {"Write ", " Lock ", "Verify", "Unlock", "Filter", " Help "};
  for (int i = 0; i < 6; ++i) panel_button(8 + 4 * (i / 2), 16 * (i % 2), labels[i]);

  // The message window's box, empty inside.
  run(8, 35, 1, 0xDA, a.frame);
  run(8, 36, 40, 0xC4, a.frame);
  run(8, 76, 1, 0xBF, a.frame);
  for (int row = 9; row <= 17; ++row) {
    run(row, 35, 1, 0xB3, a.frame);
    run(row, 36, 40, ' ', a.frame);
    run(row, 76, 1, 0xB3, a.frame);
  }
  run(18, 35, 1, 0xC0, a.frame);
  run(18, 36, 40, 0xC4, a.frame);
  run(18, 76, 1, 0xD9, a.frame);

  // The band, group by group.
  const char* groups[] = {"aababa", "abbaba", "baabab", "aabbab", "aaabab", "aabbab", "abaaba",
                          "baabba", "ababaa", "babaab", "bababa", "ababaa", "bbabab"};
  int col = 1;
  for (const char* g : groups)
    for (const char* s = g; *s; ++s) run(22, col++, 1, *s == 'a' ? 0xF0 : 0xF7, a.frame);
  EXPECT_EQ(col, 79);

  // The default hint.
  run(23, 1, 9, 0xAF, a.button_frame);
  run(23, 10, 1, 0xB3, a.frame);
  text(23, 11, " To make a selection, push the first letter of a button. ", a.hint);
  run(23, 68, 1, 0xB3, a.frame);
  run(23, 69, 10, 0xAE, a.button_frame);

  run(24, 0, 1, 0xC8, 0x0F);
  run(24, 1, 78, 0xCD, 0x0F);
  run(24, 79, 1, 0xBC, 0x0F);

  // Every other cell below the banner is blank on black.
  for (int row = 5; row < bios::kRows; ++row)
    for (int c = 0; c < bios::kCols; ++c)
      if (!seen[row][c]) {
        EXPECT_EQ(at(row, c).ch, ' ') << row << "," << c;
        EXPECT_EQ(at(row, c).attr, 0) << row << "," << c;
      }
}

INSTANTIATE_TEST_SUITE_P(BothSets, MainScreenPicture, ::testing::Values(kColourSet, kMonoSet),
                         [](const ::testing::TestParamInfo<AttributeSet>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
