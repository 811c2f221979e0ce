#include "filter/console_form.h"

#include "crc/archive.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/keyboard.h"

void ConsoleForm::not_on_disk(const char* name) {
  dos::console_printf("\n%s not found on disk.", name);
}

std::FILE* ConsoleForm::open_archive() {
  return archive_open("rb+", Report::kConsole);
}

void ConsoleForm::not_in_archive(const char* name) {
  dos::console_printf("\n%s not found in archive.", name);
}

void ConsoleForm::reading_error() {
  dos::console_print("\nError reading file");
}

void ConsoleForm::no_sealed_copy(const char* name) {
  dos::console_printf("\nCannot make a sealed copy of %s to check and run; nothing is run.", name);
}

void ConsoleForm::archive_close_error() {
  dos::console_print("\nError closing CRCs file");
}

void ConsoleForm::alert(const char* record_path, uint16_t new_crc, std::FILE* archive,
                        const dos::ProgramFile& file) {
  dos::console_printf("\n!!! ALERT !!!   This file has been modified : %s\n", record_path);
  dos::console_print("\nPress U to Update crc, D to delete file, any other key to abort.");
  // One key without echo; the end of the input counts as any other key.
  const int key = dos::console_key();
  if (key == 'u' || key == 'U') {
    dos::console_print(archive_rewrite_crc(archive, new_crc) ? "\nNew CRC written."
                                                             : "\nError writing file.");
  } else if (key == 'd' || key == 'D') {
    // Only the checked file goes: a twin whose name differs in case, a link
    // at any step of the record's name, or another file there now stays.
    const bool deleted = dos::remove_checked_file(record_path, {file.device, file.inode});
    dos::console_print(deleted ? "\nFile deleted." : "\nError: cannot delete file.");
  }
}
