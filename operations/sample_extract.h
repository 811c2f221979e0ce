// The Sample button: a virus sample cut out of an infected program by lining
// it up with a clean copy, written complemented to ".s1" (and ".s2") files
// in the current directory.
#pragma once

void sample_extract();

// The extraction itself, on the names in the Sample dialog's settings:
// true when it ran to its end (the end line follows), false when it
// stopped early (a name missing, a file missing or unreadable, no lining up).
bool extract_sample();
