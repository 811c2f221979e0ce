// What "--version" says: the version the build gives both programs (the
// project's version in CMake), the copyright and the licence.
#pragma once

#include <string>

// "kavor (KAVOR) 1.0.0" and the lines after it, for `program`, ending with
// a line feed.
std::string version_text(const char* program);
