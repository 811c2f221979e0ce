// The status word of a message-window line: " - Done -", "  ! OK ! ",
// "- Locked -" and the others replace the verb at the start of the line.
#pragma once

// Prints the verb line ("\nVerifying : ", say) and the path. Returns the
// cells the path had left on the verb's line, for show_status.
int print_verb_line(const char* verb, const char* path);

// Writes `status` over the verb of the line on which print_verb_line wrote
// `path`, also when the path went on to further lines; the cursor then goes
// back to the end of the path.
void show_status(const char* status, const char* path, int room);
