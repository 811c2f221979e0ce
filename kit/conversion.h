// One printf conversion of a template, formatted into a small buffer.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace kit {

// `p` points just past a '%'. When the text there is an accepted conversion
// (flags "-+ #0", a width and a precision as digits or '*', the length
// modifiers hh h l ll L, one of the characters "cdieEfgGosuxX%"), takes its
// arguments, writes at most size - 1 bytes to `out`, moves `p` past the
// conversion and returns the byte count (%c of 0 gives one NUL byte).
// Otherwise returns -1 and takes nothing.
int format_conversion(const char*& p, va_list* ap, char* out, size_t size);

}  // namespace kit
