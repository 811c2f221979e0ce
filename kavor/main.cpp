// The kavor executable: the full-screen terminal as the platform's host, then
// the program.
#include "kavor/startup.h"
#include "platform/backend.h"
#include "platform/dos_system.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
  auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
  platform::install(host.get());
  dos::exit_program(kavor_main(argc, argv));
}
