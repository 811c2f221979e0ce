// Track's narrow panel: its edges close in over the message window's box
// to columns 47 and 64, and move out again to give the box back.
#pragma once

void track_panel_open();
void track_panel_close();
