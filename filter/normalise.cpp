#include "filter/normalise.h"

#include <cctype>
#include <cstring>
#include <string>

#include "platform/dos_files.h"

namespace {

bool has_drive(const char* path) {
  return path[0] != '\0' && path[1] == ':';
}

// The start of `text` equals `prefix`, letters compared without regard to case.
bool starts_with_ignoring_case(const char* text, const std::string& prefix) {
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] == '\0') return false;
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

}  // namespace

void normalise_program_name(const char* model, const char* name,
                            char (&out)[kComparisonLength + 1]) {
  std::string result;
  const char* m = model;
  const char* n = name;
  const bool model_drive = has_drive(m);
  const bool name_drive = has_drive(n);
  if (model_drive) {
    result += static_cast<char>(std::toupper(static_cast<unsigned char>(dos::current_drive())));
    result += ':';
    m += 2;
  }
  if (name_drive) n += 2;  // the comparison form always names the current drive
  const std::string directory = dos::current_directory();  // "/" at each end
  if (m[0] == '/' && n[0] != '/') {
    result += directory;
  } else if (m[0] != '/' && n[0] == '/' && starts_with_ignoring_case(n, directory)) {
    n += directory.size();
  }
  result += n;
  if (result.size() > kComparisonLength) result.resize(kComparisonLength);
  std::memcpy(out, result.c_str(), result.size() + 1);
}
