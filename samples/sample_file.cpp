/*
 * Cuts a path at both ends: "C:\BIN\EDIT.COM" with ".s1" gives "EDIT.s1"; a trailing separator
 * leaves only the extension.
 */
#include "samples/sample_file.h"

#include <cstring>

std::string sample_file_name(const char* modified, const char* extension) {
  const char* base = modified;
  for (const char* p = modified; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  const size_t length = std::strcspn(base, " .");
  return std::string(base, length) + extension;
}
