// The slide of the Paths and Sample dialog: the Unlock button moves out of
// the left panel into a channel cut through the message window, and back.
#pragma once

// The button_shift at which the button stands at the channel's far end.
constexpr int kSlideEnd = 44;

// Ends with button_shift at 44 and the window split at rows 10 and 16.
void open_slide();
// Ends with button_shift at 0, the Unlock button at home and the message
// window's box whole again.
void close_slide();

// One step of each slide, named by the button_shift it sets: the opening
// runs 0, 2, 4, ..., 44 and the closing 44, 42, ..., 0.
void open_slide_step(int shift);
void close_slide_step(int shift);
