/*
 * Formats one printf conversion by parsing it into its parts, then building a fresh format string
 * for snprintf. Parsing works on a copy of the caller's pointer and takes no arguments, so
 * rejected text leaves both the pointer and the va_list as they were. After that, arguments are
 * taken strictly in printf order: a '*' width, a '*' precision, then the value. Integers are
 * widened to long long, which lets one "ll" modifier serve every length, and the count from
 * snprintf is finally cut to what fits in the buffer.
 */
#include "kit/conversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace kit {
namespace {

// Widths and precisions beyond a screen row change nothing visible; the cap
// keeps every conversion inside the caller's buffer size.
constexpr int kNumberCap = 255;

enum class Length { kNone, kHH, kH, kL, kLL, kLongDouble };

// A width or precision of -1 means "not given", and rebuild leaves it out. The star members only
// record that a number must be fetched from the arguments later.
struct Conversion {
  std::string flags;
  bool width_star = false;
  int width = -1;
  bool has_precision = false;
  bool precision_star = false;
  int precision = -1;
  Length length = Length::kNone;
  char conv = 0;
};

// strchr also finds the terminating NUL, so without the first test the end of the text would count
// as a flag and parsing would run past it.
bool is_flag(char c) {
  return c != '\0' && std::strchr("-+ #0", c) != nullptr;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_conversion(char c) {
  return c != '\0' && std::strchr("cdieEfgGosuxX%", c) != nullptr;
}

// The cap is applied at each digit, so long numbers cannot overflow: "9999" goes 9, 99, 255, 255.
// All digits are still consumed. With no digit the result is 0, which makes "%.f" a precision of
// 0.
int read_number(const char*& s) {
  int n = 0;
  while (is_digit(*s)) {
    n = std::min(n * 10 + (*s - '0'), kNumberCap);
    ++s;
  }
  return n;
}

// Parses without taking arguments, so a text that is no conversion costs none.
bool parse(const char*& s, Conversion& conversion) {
  while (is_flag(*s)) conversion.flags += *s++;
  // A leading '0' has already been taken as a flag, so "%05d" gives the flag '0' and the width 5.
  if (*s == '*') {
    conversion.width_star = true;
    ++s;
  } else if (is_digit(*s)) {
    conversion.width = read_number(s);
  }
  if (*s == '.') {
    ++s;
    conversion.has_precision = true;
    if (*s == '*') {
      conversion.precision_star = true;
      ++s;
    } else {
      conversion.precision = read_number(s);
    }
  }
  // The doubled letters are tested before the single ones; otherwise the second 'h' of "hhd" would
  // be left over and rejected as a conversion character.
  if (s[0] == 'h' && s[1] == 'h') {
    conversion.length = Length::kHH;
    s += 2;
  } else if (s[0] == 'h') {
    conversion.length = Length::kH;
    ++s;
  } else if (s[0] == 'l' && s[1] == 'l') {
    conversion.length = Length::kLL;
    s += 2;
  } else if (s[0] == 'l') {
    conversion.length = Length::kL;
    ++s;
  } else if (s[0] == 'L') {
    conversion.length = Length::kLongDouble;
    ++s;
  }
  if (!is_conversion(*s)) return false;
  conversion.conv = *s++;
  return true;
}

// The conversion rewritten with plain numbers and one fixed length modifier.
std::string rebuild(const Conversion& conversion, const char* length) {
  // For example, "%-*hd" with a width argument of 6 becomes "%-6lld".
  std::string f(1, '%');
  f += conversion.flags;
  if (conversion.width >= 0) f += std::to_string(conversion.width);
  if (conversion.precision >= 0) {
    f += '.';
    f += std::to_string(conversion.precision);
  }
  f += length;
  f += conversion.conv;
  return f;
}

// Variable arguments narrower than int arrive promoted to int, so they are read as int and then
// cast back: 300 under "hh" prints as 44. The type read must match the type passed, or the
// following arguments would be misread.
long long take_signed(Length length, va_list* ap) {
  switch (length) {
    case Length::kHH:
      return static_cast<signed char>(va_arg(*ap, int));
    case Length::kH:
      return static_cast<short>(va_arg(*ap, int));
    case Length::kL:
      return va_arg(*ap, long);
    case Length::kLL:
      return va_arg(*ap, long long);
    default:
      return va_arg(*ap, int);
  }
}

unsigned long long take_unsigned(Length length, va_list* ap) {
  switch (length) {
    case Length::kHH:
      return static_cast<unsigned char>(va_arg(*ap, unsigned));
    case Length::kH:
      return static_cast<unsigned short>(va_arg(*ap, unsigned));
    case Length::kL:
      return va_arg(*ap, unsigned long);
    case Length::kLL:
      return va_arg(*ap, unsigned long long);
    default:
      return va_arg(*ap, unsigned);
  }
}

// snprintf returns the length it wanted to write, not what it stored: 12 wanted in a buffer of 10
// gives 9, leaving room for the NUL. An error or an empty buffer counts as 0 bytes.
int clip(int written, size_t size) {
  if (written < 0 || size == 0) return 0;
  return std::min(written, static_cast<int>(size) - 1);
}

}  // namespace

int format_conversion(const char*& p, va_list* ap, char* out, size_t size) {
  const char* s = p;
  Conversion conversion;
  if (!parse(s, conversion)) return -1;
  p = s;
  if (conversion.conv == '%') {
    // The sign and its NUL need two bytes. With less room nothing is written, but the caller's
    // pointer has already moved past the conversion.
    if (size < 2) return 0;
    out[0] = '%';
    out[1] = '\0';
    return 1;
  }
  if (conversion.width_star) {
    int w = va_arg(*ap, int);
    if (w < 0) {
      conversion.flags += '-';  // a negative '*' width means left-justified
      // The comparison comes before the negation because the smallest int has no positive
      // counterpart: -12 becomes 12, and -300 becomes 255.
      w = w < -kNumberCap ? kNumberCap : -w;
    }
    conversion.width = std::min(w, kNumberCap);
  }
  if (conversion.precision_star) {
    int prec = va_arg(*ap, int);
    conversion.precision = prec < 0 ? -1 : std::min(prec, kNumberCap);  // negative: as if omitted
  } else if (conversion.has_precision && conversion.precision < 0) {
    conversion.precision = 0;
  }
  switch (conversion.conv) {
    case 'd':
    case 'i':
      return clip(std::snprintf(out, size, rebuild(conversion, "ll").c_str(),
                                take_signed(conversion.length, ap)),
                  size);
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      return clip(std::snprintf(out, size, rebuild(conversion, "ll").c_str(),
                                take_unsigned(conversion.length, ap)),
                  size);
    case 'c':
      return clip(std::snprintf(out, size, rebuild(conversion, "").c_str(), va_arg(*ap, int)),
                  size);
    case 's': {
      const char* text = va_arg(*ap, const char*);
      return clip(std::snprintf(out, size, rebuild(conversion, "").c_str(), text ? text : ""),
                  size);
    }
    default:  // e E f g G
      // A long double has its own argument type and needs the "L" modifier. Every other length
      // reads a double, which is also what a float argument is promoted to.
      if (conversion.length == Length::kLongDouble)
        return clip(
            std::snprintf(out, size, rebuild(conversion, "L").c_str(), va_arg(*ap, long double)),
            size);
      return clip(std::snprintf(out, size, rebuild(conversion, "").c_str(), va_arg(*ap, double)),
                  size);
  }
}

}  // namespace kit
