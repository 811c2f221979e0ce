/*
 * Calls the reset of the settings, of each state module and of the platform; a new state module
 * needs its call added here.
 */
#include "tests/support/program_reset.h"

#include "crc/crc_state.h"
#include "operations/operations_state.h"
#include "platform/backend.h"
#include "samples/samples_state.h"
#include "settings/settings.h"
#include "shell/shell_state.h"
#include "stamp/stamp_state.h"

void reset_program_state() {
  set_default_settings();
  stamp_state::reset();
  crc_state::reset();
  samples_state::reset();
  shell_state::reset();
  operations_state::reset();
  platform::reset_state();
}
