// Placeholder until the filter mode lands (then delete this file): it runs
// nothing, says so, and ends as the filter mode does.
#include "kavor/filter_mode.h"
#include "platform/dos_system.h"

void run_filter_mode(const char*) {
  dos::console_print("\nThe filter is not built yet; nothing is run.");
  dos::exit_program(0);
}
