// Sample files: one sample each, every byte complemented, named after the
// infected program and kept in the current directory.
#pragma once

#include <string>

// The sample file's name for the infected file `modified` (a path) and an
// extension (".s1" or ".s2"): the part after the last "\", "/" or ":", cut
// at its first blank and its first ".", then the extension. The whole base
// name is kept, however long.
std::string sample_file_name(const char* modified, const char* extension);
