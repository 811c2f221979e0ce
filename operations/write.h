#pragma once

#include <cstdio>

// The Write button: builds the Archive from the Source Path.
void write_archive();
// Write's per-file action: one record of `path` in the open Archive. False
// when the record could not be written ("Error writing file" is shown and
// Write is aborted).
bool write_file_record(std::FILE* archive, const char* path);
