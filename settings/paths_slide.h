// The slide of the Paths and Sample dialog: the Unlock button moves out of
// the left panel into a channel cut through the message window, and back.
#pragma once

// Ends with button_shift at 44 and the window split at rows 10 and 16.
void slide_Open();
// Ends with button_shift at 0, the Unlock button at home and the message
// window's box whole again.
void slide_Close();
