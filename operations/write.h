#pragma once

#include <cstdio>

// The Write button: builds the Archive from the Source Path.
void write_archive();
// Write's per-file action: one record of `path` in the open Archive.
void write_file_record(std::FILE* archive, const char* path);
