// The message window (rows 9-17, columns 36-75) and the hint bar (row 23).
#pragma once

void msg_Clear();
void msg_Print(const char* text);
void msg_NewLine();
void msg_End();  // "* End *" or "* Aborted *", and clears `aborted`

void hint_Show(const char* text);
void hint_Default();
