/*
 * Checks the text-screen calls for cells, scrolling, the cursor and the video mode by changing the
 * screen and reading it back. Each test builds its own TestBackend before the first bios call, and
 * those that compare untouched cells with a default Cell count on a screen that starts blank.
 * Positions are given row first, and a scroll rectangle includes both of its corners.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

#include "platform/testing/test_backend.h"

namespace {

TEST(Video, ZeroLineScrollBlanksTheRectangle) {
  platform::TestBackend host;
  // Every cell starts unlike a blank, so a scroll that spills over the rectangle shows at (8,36),
  // (9,35) or (9,76).
  for (int r = 0; r < bios::kRows; ++r)
    for (int c = 0; c < bios::kCols; ++c) bios::poke(r, c, 'x', 0x1F);
  bios::scroll_up(0, 9, 36, 17, 75, 0x0F);
  EXPECT_EQ(bios::peek(9, 36), (bios::Cell{' ', 0x0F}));
  EXPECT_EQ(bios::peek(17, 75), (bios::Cell{' ', 0x0F}));
  EXPECT_EQ(bios::peek(8, 36), (bios::Cell{'x', 0x1F}));
  EXPECT_EQ(bios::peek(9, 35), (bios::Cell{'x', 0x1F}));
  EXPECT_EQ(bios::peek(9, 76), (bios::Cell{'x', 0x1F}));
}

TEST(Video, ScrollByOneLineMovesRowsAndBlanksTheFreedOne) {
  platform::TestBackend host;
  // Rows 9 to 17 hold '0' to '8', so a digit tells which row it came from.
  for (int r = 9; r <= 17; ++r) bios::poke(r, 40, static_cast<uint8_t>('0' + r - 9), 0x0F);
  bios::scroll_up(1, 9, 36, 17, 75, 0x07);
  EXPECT_EQ(bios::peek(9, 40).ch, '1');
  EXPECT_EQ(bios::peek(16, 40).ch, '8');
  EXPECT_EQ(bios::peek(17, 40), (bios::Cell{' ', 0x07}));
  bios::scroll_down(1, 9, 36, 17, 75, 0x00);
  EXPECT_EQ(bios::peek(9, 40), (bios::Cell{' ', 0x00}));
  EXPECT_EQ(bios::peek(10, 40).ch, '1');
}

TEST(Video, WriteCharAttrRepeatsFromTheCursorWithoutMovingIt) {
  platform::TestBackend host;
  bios::set_cursor_position(24, 78);
  bios::write_char_attr(0xCD, 0x0F, 5);  // runs off the end of the screen
  EXPECT_EQ(bios::peek(24, 78), (bios::Cell{0xCD, 0x0F}));
  EXPECT_EQ(bios::peek(24, 79), (bios::Cell{0xCD, 0x0F}));
  EXPECT_EQ(bios::video().cursor_row, 24);
  EXPECT_EQ(bios::video().cursor_col, 78);
}

TEST(Video, WriteCharAttrGoesOnOnTheNextRow) {
  platform::TestBackend host;
  bios::set_cursor_position(3, 78);
  bios::write_char_attr('x', 0x1E, 4);
  EXPECT_EQ(bios::row_text(3).substr(76), "  xx");
  EXPECT_EQ(bios::row_text(4).substr(0, 4), "xx  ");
  // Two hex digits stand for each cell, so six characters cover the two written cells and one
  // untouched 07.
  EXPECT_EQ(bios::row_attrs(4).substr(0, 6), "1E1E07");
}

TEST(Video, OutOfScreenWritesAndScrollsAreClippedOrIgnored) {
  platform::TestBackend host;
  bios::poke(-1, 0, 'a', 0x1F);
  bios::poke(25, 0, 'a', 0x1F);
  // Column 80 must not wrap to row 1, column 0; the loop at the end covers that cell.
  bios::poke(0, 80, 'a', 0x1F);
  bios::poke(24, 79, 'z', 0x1F);
  EXPECT_EQ(bios::peek(24, 79), (bios::Cell{'z', 0x1F}));
  EXPECT_EQ(bios::peek(25, 0), bios::Cell{});
  bios::scroll_down(1, 20, 70, 40, 100, 0x30);  // clipped to rows 20-24, columns 70-79
  EXPECT_EQ(bios::peek(20, 79), (bios::Cell{' ', 0x30}));
  EXPECT_EQ(bios::peek(20, 69), bios::Cell{});
  bios::scroll_up(3, 10, 10, 5, 5, 0x40);  // an empty rectangle changes nothing
  EXPECT_EQ(bios::peek(10, 10), bios::Cell{});
  // Leaves out only the block that the clipped scroll filled with attribute 0x30.
  for (int r = 0; r < bios::kRows; ++r)
    for (int c = 0; c < bios::kCols; ++c)
      if (r < 20 || c < 70) {
        EXPECT_EQ(bios::peek(r, c), bios::Cell{}) << r << "," << c;
      }
}

TEST(Video, SettingTheModeClearsAndShowsTheCursor) {
  platform::TestBackend host;
  bios::poke(3, 3, 'A', 0x4F);
  // The hidden bit travels in the start value, so setting the mode has to replace the shape as
  // well as the cells.
  bios::set_cursor_shape(bios::kCursorStart | bios::kCursorHiddenBit, bios::kCursorEnd);
  EXPECT_FALSE(bios::cursor_visible());
  bios::set_video_mode(4);
  EXPECT_EQ(bios::get_video_mode(), 4);
  EXPECT_EQ(bios::peek(3, 3), bios::Cell{});
  EXPECT_TRUE(bios::cursor_visible());
}

}  // namespace
