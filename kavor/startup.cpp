// KAVOR's start-up sequence, from the console phase to the main loop.
#include "kavor/startup.h"

#include <new>
#include <string>

#include "operations/operations_state.h"
#include "platform/dos_system.h"
#include "platform/keyboard.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/pause.h"
#include "shell/screen.h"
#include "shell/shell_state.h"
#include "shell/video_setup.h"

namespace {

void set_start_values() {
  // DOS gave each program one disk transfer area to remember here; on this
  // platform every directory search keeps its own state, so there is none.
  settings.crc_speed = 5;
  shell_state::button_shift = 0;
  delete[] operations_state::find_record;
  operations_state::find_record = new (std::nothrow) uint8_t[operations_state::kFindRecordSize]();
  if (operations_state::find_record == nullptr) {
    dos::console_print("\nNot enough memory...");
    dos::exit_program(5);
  }
  operations_state::track_choice = 0;
  shell_state::aborted = false;
  settings.mono = false;
}

}  // namespace

void refuse_without_screen() {
  const std::string why = dos::screen_refusal();
  if (why.empty()) return;
  dos::error_print("kavor: cannot show the screen: " + why + ".\n");
  dos::exit_program(5);
}

int kavor_main(int argc, char** argv) {
  if (argc > 1 && answer_help_or_version(argv[1])) return 0;
  dos::console_print("\nVerifying program file...");
  check_program_file(argc > 0 ? argv[0] : nullptr);
  set_start_values();
  dos::console_print("\nProgram file verified.");
  set_default_settings();
  const ConfigLoad configuration = load_configuration();
  read_command_line(argc, argv);

  // Told before anything is drawn; the filter mode above needs no screen.
  refuse_without_screen();
  video_Setup();
  screen_Clear();
  cursor_Toggle();
  main_Draw();
  bios::key_flush();
  pause_Calibrate();
  msg_Clear();
  // Said on the screen: console text would vanish behind it.
  if (configuration == ConfigLoad::kDamaged) msg_Print("\nkavor.cfg is damaged; partly read.");
  return main_loop();
}
