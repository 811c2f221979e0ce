#include "text/text.h"

#include <cstring>

namespace {

// Turns `from` into `to` in the text's first word; the index of the word's
// last character, 0 for an empty or blank-led text.
int first_word_replace(char* text, char from, char to) {
  int p = 0;
  for (; text[p] != '\0' && text[p] != ' '; ++p)
    if (text[p] == from) text[p] = to;
  return p > 0 ? p - 1 : 0;
}

}  // namespace

int path_ToSlash(char* text) {
  return first_word_replace(text, '\\', '/');
}

int path_ToBackslash(char* text) {
  return first_word_replace(text, '/', '\\');
}

void str_PadTo(char* text, int width) {
  int length = static_cast<int>(std::strlen(text));
  while (length < width) text[length++] = ' ';
  text[length] = '\0';
}

void str_CutAtBlank(char* text) {
  if (char* blank = std::strchr(text, ' ')) *blank = '\0';
}

bool args_Join(char* const* words, int count, char (&buffer)[kCommandLineSize]) {
  buffer[0] = '\0';
  // Every word and its blank must fit before anything is copied: a command
  // line cut short would run a different command.
  size_t needed = 0;
  for (int i = 0; i < count; ++i) needed += std::strlen(words[i]) + 1;
  if (needed > kCommandLineSize - 1) return false;
  size_t used = 0;
  for (int i = 0; i < count; ++i) {
    size_t length = std::strlen(words[i]);
    std::memcpy(buffer + used, words[i], length);
    used += length;
    buffer[used++] = ' ';
  }
  buffer[used] = '\0';
  return true;
}
