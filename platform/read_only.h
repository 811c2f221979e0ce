// The read-only attribute of one file; the other attribute bits stay. The
// change goes through no link at any step of a path the user did not type.
#pragma once

#include "platform/dos_files.h"

bool set_read_only(const char* path, dos::Links links = dos::Links::kNone);
bool clear_read_only(const char* path, dos::Links links = dos::Links::kNone);
