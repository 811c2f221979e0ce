// The switches of KAVOR's command line.
#include <cctype>

#include "kavor/filter_mode.h"
#include "kavor/startup.h"
#include "platform/dos_system.h"
#include "settings/settings.h"

namespace {

[[noreturn]] void switch_error() {
  dos::console_print("\nSwitch error; use /f FILENAME to filter, /m for monochrome.");
  dos::exit_program(5);
}

}  // namespace

void read_command_line(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (word[0] != '/') switch_error();
    // Only the letter after the slash counts: "/mono" is "/m".
    int letter = std::tolower(static_cast<unsigned char>(word[1]));
    if (letter == 'm') {
      settings.mono = true;
    } else if (letter == 'f') {
      if (i + 1 >= argc) {
        dos::console_print("\nArgument count incorrect");
        dos::exit_program(5);
      }
      // The words after FILENAME belong to the program that is to run; a
      // line longer than 65 characters is refused there, never run cut.
      run_filter_mode(argv + i + 1, argc - i - 1);
    } else {
      switch_error();
    }
  }
}
