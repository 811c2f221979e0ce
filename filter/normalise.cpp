#include "filter/normalise.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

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

// The path after its drive with "." components and repeated separators taken
// out and each ".." taking the component before it, as a Linux user types
// "./bin/tool". Only the text changes: a record still counts only when its
// path names the very file the typed name opened, so a ".." that a link
// would have taken elsewhere finds no record rather than another file's.
std::string fold_dot_components(const std::string& path) {
  const bool rooted = !path.empty() && path[0] == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);  // above a relative record's start: kept
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string folded = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) folded += '/';
    folded += parts[i];
  }
  return folded;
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
  const size_t drive_length = model_drive ? 2 : 0;
  result = result.substr(0, drive_length) + fold_dot_components(result.substr(drive_length) + n);
  if (result.size() > kComparisonLength) result.resize(kComparisonLength);
  std::memcpy(out, result.c_str(), result.size() + 1);
}
