// The read-only attribute of one file; the other attribute bits stay.
#pragma once

bool set_read_only(const char* path);
bool clear_read_only(const char* path);
