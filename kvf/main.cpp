// The kvf executable: the console as the platform's host, then the program.
#include "kvf/kvf.h"
#include "platform/backend.h"
#include "platform/dos_system.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
  auto host = terminal::make_console_backend(terminal::kStandardStreams);
  platform::install(host.get());
  if (argc > 1 && kvf_answer_help_or_version(argv[1])) dos::exit_program(0);
  kvf_check_program_file(argc > 0 ? argv[0] : nullptr);
  dos::exit_program(kvf_main(argc, argv));
}
