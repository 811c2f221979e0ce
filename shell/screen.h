// Screen primitives over the BIOS video services and video memory.
#pragma once

#include <cstdint>

void screen_Clear();   // whole screen blank in 0x07
void cursor_Toggle();  // flips bit 5 of the cursor start line
void cursor_MoveTo(int row, int col);
// Count copies of the character from (row, column) on; the column comes first.
void screen_PutRun(int col, int row, int count, uint8_t ch, uint8_t attribute);
// The characters from (row, column) on, in one row, each written as
// screen_PutRun writes one: the cursor is left on the last.
void screen_PutChars(int col, int row, const uint8_t* chars, int count, uint8_t attribute);
// The text from the cursor cell on, one cell per character; the cursor stays.
void screen_PutText(const char* text, uint8_t attribute);
// The cursor moved to (row, column), then the text from there on.
void screen_PutTextAt(int row, int col, const char* text, uint8_t attribute);
// 0 lines blanks the rectangle.
void screen_ScrollUp(int lines, int top, int left, int bottom, int right, uint8_t attribute);
void screen_ScrollDown(int lines, int top, int left, int bottom, int right, uint8_t attribute);
