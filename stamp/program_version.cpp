#include "stamp/program_version.h"

std::string version_text(const char* program) {
  return std::string(program) + " (KAVOR) " + KAVOR_VERSION +
         "\n"
         "Copyright (C) 2026 KAVOR developers\n"
         "License MIT: see the copyright file of the package, or LICENSE in the source.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
