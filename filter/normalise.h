// The comparison form of a typed program name: the name brought into the form
// of the Archive's records (drive or none, rooted or not), so that a name
// typed relative to the current directory finds its record.
#pragma once

constexpr int kComparisonLength = 39;

// `model` is the path of the Archive's second record, `name` the typed name
// ("/" separators). The result, at most 39 characters, goes to `out`; the
// name itself is not changed. The drive letter of the result is always the
// current drive's: the comparison form refers to the current drive.
void normalise_program_name(const char* model, const char* name,
                            char (&out)[kComparisonLength + 1]);
