#include "settings/dialogs.h"

// Placeholder until the dialogs land.
int run_paths_dialog(int) { return 0; }
int enter_path_pair(int) { return 0; }
int ask_save_paths() { return 0; }
int enter_program_name() { return 0; }
int enter_file_or_dir(int) { return 0; }
