#pragma once

// Lock and Unlock with their report lines; the walker's actions for a directory.
void lock_file(const char* path);
void unlock_file(const char* path);
// The Lock (2) and Unlock (4) buttons' operations, from the main loop.
void lock_button();
void unlock_button();
