#include "tests/support/program_reset.h"

#include "crc/crc_state.h"
#include "operations/operations_state.h"
#include "platform/backend.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "tests/support/program_reset.h"

void reset_program_state() {
  set_default_settings();
  crc_state::reset();
  shell_state::reset();
  operations_state::reset();
  platform::reset_state();
}
