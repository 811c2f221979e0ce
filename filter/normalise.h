// The comparison form of a typed program name: the name brought into the form
// of the Archive's records (drive or none, rooted or not), so that a name
// typed relative to the current directory finds its record.
#pragma once

#include "crc/archive.h"

// As long as the longest path a record holds: a name cut shorter than its own
// record could never be found (host paths are often longer than DOS ones). A
// cut name never borrows another file's record: a match must name the very
// file.
constexpr int kComparisonLength = kArchivePathMax;

// `model` is the path of the Archive's second record, `name` the typed name
// ("/" separators). The result, cut to kComparisonLength characters, goes to
// `out`; the name itself is not changed. The drive letter of the result is always the
// current drive's: the comparison form refers to the current drive.
void normalise_program_name(const char* model, const char* name,
                            char (&out)[kComparisonLength + 1]);
