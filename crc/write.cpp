#include "crc/write.h"

// Placeholder until Write lands.
void write_archive() {}
void write_file_record(const char*) {}
