// Placeholder until the filter mode lands (then delete this file): it runs
// nothing and ends as the filter mode does.
#include "platform/dos_system.h"
#include "shell/filter_mode.h"

void run_filter_mode(const char*) {
  dos::exit_program(0);
}
