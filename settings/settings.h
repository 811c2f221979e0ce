// The settings record: the program-wide values that the dialogs edit and the
// configuration file keeps. KAVOR and KVF share it.
#pragma once

#include <cstdint>

// 40 characters of text, a NUL, and room for a walk to normalise a full
// path in place (a leading "/" and a trailing "/").
constexpr int kNameLength = 40;
constexpr int kNameBuffer = kNameLength + 4;
constexpr int kExtensionCount = 25;  // 24 patterns and the blank end mark

struct Settings {
  char source_path[kNameBuffer];   // "/" separators, blank-filled
  char archive_name[kNameBuffer];  // blank-filled
  int crc_speed;                   // 1..9: one byte in N enters the CRC
  char extensions[kExtensionCount][4];
  char program_name[kNameBuffer];    // Filter box
  char lock_name[kNameBuffer];       // File or Dir. box of Lock and Unlock
  char modified_name[kNameBuffer];   // Sample dialog
  char reference_name[kNameBuffer];  // Sample dialog
  bool mono;                         // monochrome attribute set
};

extern Settings settings;

// The start-up values: speed 5, "EXE COM BAT SYS BAS" and 20 blank entries,
// "/" and "CRC.CHK" blank-filled to 40, the other names 40 blanks, colour.
void set_default_settings();
