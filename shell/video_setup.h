// Choosing and giving back the video mode.
#pragma once

void video_Setup();
bool video_Restore();
// The leave-screen sequence of Quit and of the Filter's launch.
void leave_screen();
