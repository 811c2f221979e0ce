// The Track button: a sample file of the current directory chosen from a
// small menu, then searched for in every program file of the Source Path.
#pragma once

void track();

// The walk's action for one file: its line, the search, the verdict or
// the alert. The sample file is open while Track walks.
void track_check_file(const char* path);

// The sample menu in Track's panel: up to 17 "*.S?" files of the current
// directory after " Q Quit ". Returns the chosen entry's number + 1, or 0
// for ESC; a sample entry becomes the remembered one and its file the
// chosen sample (track_sample_name).
int run_sample_menu();
const char* track_sample_name();
