#pragma once

// The Write button: builds the Archive from the Source Path.
void write_archive();
// Write's per-file action.
void write_file_record(const char* path);
