// The one reset of every program-wide value, for tests: the settings, the
// screens' values (message cursor, `aborted`, ...), the operations' values
// (Track's menu included), the CRC form and its chunked reads, the sample
// search's knobs and held sample, the stamp's SHA-256 form and the
// platform's own state (video, keyboard, the search directories' handles).
// Tests switch a knob for one scope with ScopedValue (scoped_value.h).
#pragma once

void reset_program_state();
