#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/dos_files.h"

// The Verify button's operation.
void verify_archive();

// Calling button: 3 Verify, 5 Filter (modified variant), -1 Track (sample
// found). `archive` is the open Archive standing after the file's record, or
// null for Track. `checked` is the file whose bytes were just read: K
// deletes that file only, never another one put at its name meanwhile.
void alert_dialog(int calling_button);
void handle_alert(const char* path, uint16_t new_crc, int calling_button, std::FILE* archive,
                  const dos::FileId& checked);
