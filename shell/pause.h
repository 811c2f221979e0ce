// The button pause and the short pause.
#pragma once

void pause_Calibrate();
void pause_Button();
void pause_Short();
