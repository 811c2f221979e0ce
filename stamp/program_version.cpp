/*
 * Builds a program's answer to "--help" or "--version", matched exactly.
 */
#include "stamp/program_version.h"

#include <cstring>

std::string version_text(const char* program) {
  return std::string(program) + " (KAVOR) " + KAVOR_VERSION +
         "\n"
         "Copyright (C) 2026 KAVOR developers\n"
         "License MIT: see the copyright file of the package, or LICENSE in the source.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string help_or_version_text(const char* word, const char* program, const char* usage) {
  if (std::strcmp(word, "--help") == 0) return usage;
  if (std::strcmp(word, "--version") == 0) return version_text(program);
  // An empty string means that the word was neither, so an empty usage would make "--help" look
  // like an unknown word.
  return {};
}
