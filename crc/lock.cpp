#include "crc/lock.h"

// Placeholder until Lock and Unlock land.
void lock_file(const char*) {}
void unlock_file(const char*) {}
void lock_button() {}
void unlock_button() {}
