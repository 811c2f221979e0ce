// The pauses. On DOS they were busy loops measured against the clock; here
// the platform gives timed waits of a fixed length, so calibration only marks
// the pauses as measured and never holds start-up for a second.
#include "shell/pause.h"

#include "platform/dos_system.h"
#include "shell/shell_state.h"

namespace {
// The button pause in milliseconds, as the platform times it.
constexpr uint32_t kButtonPauseMs = 150;
}  // namespace

void pause_Calibrate() {
  shell_state::pause_count = kButtonPauseMs;
}

void pause_Button() {
  dos::pause_long();
}

void pause_Short() {
  dos::pause_tenth();
}
