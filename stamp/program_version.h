// The version the build gives both programs (the project's version in
// CMake), and what "--version" says with it.
#pragma once

#include <string>

const char* program_version();

// "kavor (KAVOR) 1.0.0", the copyright and the licence: the text of
// "--version" for `program`, ending with a line feed.
std::string version_text(const char* program);
