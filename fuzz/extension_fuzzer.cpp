// The walk's choice of files by extension, against a model written from the
// rules alone: a pattern is a head of letters and "?" that ends at its
// first "*" or blank (or after three characters); a letter of the head must
// equal the extension's character at its place, a "?" takes any character
// or none, and a blank after the head wants the extension to end there; the
// entry "." takes the names without an extension and no other.
//
// Input: a byte giving how many table entries follow (0 to 24), three bytes
// per entry, then the file name.
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "operations/walk.h"
#include "settings/settings.h"

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool model_pattern(const std::string& extension, const char* pattern) {
  std::string p(pattern, pattern + 3);
  for (char& c : p)
    if (c == '\0') c = ' ';
  const size_t head = p.find_first_of("* ");
  const size_t head_length = head == std::string::npos ? 3 : head;
  for (size_t j = 0; j < head_length; ++j) {
    if (p[j] == '?') continue;
    if (j >= extension.size() || upper(p[j]) != upper(extension[j])) return false;
  }
  if (head_length == 3 || p[head_length] == '*') return true;
  return extension.size() <= head_length;  // the blank: the extension ends here
}

// The entry of a dot and two blanks (or NULs) stands for "no extension".
bool model_no_extension_entry(const char* entry) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  return entry[0] == '.' && blank(entry[1]) && blank(entry[2]);
}

// A name without a dot after its first character is taken by that entry
// alone; a name with one by the other entries, against the text after any
// of its dots.
bool model_extension(const std::string& name, const char (*table)[4]) {
  const bool has_extension = name.find('.', 1) != std::string::npos;
  for (int i = 0; i < kExtensionCount; ++i) {
    const char first = table[i][0];
    if (first == ' ' || first == '\0') break;
    if (model_no_extension_entry(table[i])) {
      if (!has_extension) return true;
      continue;
    }
    for (size_t dot = 1; dot < name.size(); ++dot)
      if (name[dot] == '.' && model_pattern(name.substr(dot + 1), table[i])) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const int entries = in.upto(kExtensionCount - 1);
  for (int i = 0; i < kExtensionCount; ++i) {
    std::string entry = i < entries ? in.bytes(3) : "";
    entry.resize(3, ' ');
    std::memcpy(settings.extensions[i], entry.data(), 3);
    settings.extensions[i][3] = '\0';
  }
  std::string name = in.rest();
  name = name.substr(0, name.find('\0'));

  // Each pattern on its own, against the text after the name's first dot.
  const std::string extension = name.substr(name.find('.') + 1);
  for (int i = 0; i < entries; ++i)
    fuzz_check(pattern_matches(extension.c_str(), settings.extensions[i]) ==
                   model_pattern(extension, settings.extensions[i]),
               "pattern_matches differs from the model");
  fuzz_check(extension_matches(name.c_str()) == model_extension(name, settings.extensions),
             "extension_matches differs from the model");
  return 0;
}
