// The one reset of every program-wide value, for tests: the settings, the
// screens' values (message cursor, `aborted`, ...), the operations' values,
// the CRC form and the platform's own state.
#pragma once

void reset_program_state();
