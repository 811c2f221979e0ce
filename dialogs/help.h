// The help system: the message window becomes a help window that shows a
// short page for the first letter of any button, until ESC.
#pragma once

#include <cstdint>

// Called with the Help button pressed.
void run_help();
// Writes the text at the message window's cursor in the help attribute.
void help_print(const char* text);
// The window blank in the help attribute, its cursor home.
void help_clear();
// Two bars move from the window's sides to its middle, wiping it to black,
// and back out, leaving a boxed window filled with the attribute.
void curtain_close(uint8_t attribute);
void curtain_open(uint8_t attribute);
