// The main screen and its buttons.
#pragma once

#include <cstdint>

constexpr bool kPressed = true;
constexpr bool kReleased = false;

void main_Draw();
void panel_Button(int index, bool pressed);  // 1 Write .. 6 Help
void upper_Button(int index, bool pressed);  // 1 Sample, 2 Track
void lower_Button(int index, bool pressed);  // 1 Paths, 2 Adjust, 3 Ext.
void kill_Button(bool active);
void quit_Button(bool active);
// The Kill button's animation: a light runs round its outline, then bars
// shoot out from its sides and draw back.
void animate_kill_button();
// The band of row 22 from column `first` to `last` (1..78).
void draw_band(int first, int last);
// The band's character at a column of row 22 (1..78): 0xF0 or 0xF7.
uint8_t band_char(int col);
