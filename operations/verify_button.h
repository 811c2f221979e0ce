#pragma once

// The Verify button's operation, from the main loop: the button pressed and
// the abort hint shown while the Archive is verified, then the window's end
// line, the normal hint and the button released.
void verify_button();
