// The status word of a message-window line: " - Done -", "  ! OK ! " and the
// others replace the 9-character verb at the start of the line.
#pragma once

// Writes `status` over the verb of the line on which "\n<verb> : " and
// `path` were printed last, also when the path went on to further lines;
// the cursor then goes back to the end of the path.
void show_status(const char* status, const char* path);
