// The video mode at start and at the end, and the leave-screen sequence.
#include "shell/video_setup.h"

#include "platform/video.h"
#include "settings/settings.h"
#include "shell/screen.h"
#include "shell/shell_state.h"

namespace {

constexpr int kColourText = 3;
constexpr int kMonoText = 7;

// The graphics modes (4, 5, 6) and anything beyond the monochrome text mode
// cannot show the main screen.
bool needs_text_mode(int mode) {
  return (mode >= 4 && mode <= 6) || mode > kMonoText;
}

}  // namespace

void video_Setup() {
  shell_state::startup_video_mode = bios::get_video_mode();
  if (needs_text_mode(shell_state::startup_video_mode)) bios::set_video_mode(kColourText);
  // "/m" has set the flag already; the monochrome adapter sets it too.
  if (shell_state::startup_video_mode == kMonoText) settings.mono = true;
}

bool video_Restore() {
  if (!needs_text_mode(shell_state::startup_video_mode)) return false;
  bios::set_video_mode(shell_state::startup_video_mode);
  return true;
}

void leave_screen() {
  if (video_Restore()) return;
  cursor_MoveTo(0, 0);
  screen_Clear();
  cursor_Toggle();  // the cursor was hidden for the whole screen phase
}
