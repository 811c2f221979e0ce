// KVF's command line.
#include "kvf/kvf.h"

#include <cctype>

#include "filter/console_request.h"
#include "platform/dos_system.h"

int kvf_main(int argc, char** argv) {
  if (!kvf_read_configuration()) dos::console_print("\nkavor.cfg is damaged; partly read.");
  if (argc < 2) {
    dos::console_print("\nSwitch error; use KVF /f FILENAME");
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (word[0] != '/') {
      dos::console_print("\nSwitch error; use /f FILENAME");
      continue;
    }
    // A switch is the slash and the letter after it.
    if (std::tolower(static_cast<unsigned char>(word[1])) != 'f') {
      dos::console_print("\nSwitch error; use /f FILENAME");
      return 5;
    }
    if (i + 1 >= argc) {
      dos::console_print("\nArgument count incorrect");
      return 5;
    }
    // The words after FILENAME belong to the program; none is a switch.
    filter_console_request(argv + i + 1, argc - i - 1);
    return 0;
  }
  return 0;
}
