// The dialogs of the settings: the two-field path dialog, the name boxes.
#pragma once

// Variant 1 Paths (Source Path, Archive name), 0 Sample (modified and
// reference file). 0 after ESC, 2 after ENTER in the second field, -1 when
// the Paths variant's save failed.
int run_paths_dialog(int variant);
int enter_path_pair(int variant);
int ask_save_paths();

// The " Program Name : " box (Filter) and the " File or Dir. : " box,
// variant 0 Lock, 4 Unlock. 1 after ENTER, 0 after ESC.
int enter_program_name();
int enter_file_or_dir(int variant);
