#include "platform/video.h"

#include <gtest/gtest.h>

#include "platform/testing/test_backend.h"

namespace {

TEST(Video, ZeroLineScrollBlanksTheRectangle) {
  platform::TestBackend host;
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

TEST(Video, SettingTheModeClearsAndShowsTheCursor) {
  platform::TestBackend host;
  bios::poke(3, 3, 'A', 0x4F);
  bios::set_cursor_shape(bios::kCursorStart | bios::kCursorHiddenBit, bios::kCursorEnd);
  EXPECT_FALSE(bios::cursor_visible());
  bios::set_video_mode(4);
  EXPECT_EQ(bios::get_video_mode(), 4);
  EXPECT_EQ(bios::peek(3, 3), bios::Cell{});
  EXPECT_TRUE(bios::cursor_visible());
}

}  // namespace
