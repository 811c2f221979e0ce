// What "--version" says: the version the build gives both programs (the
// project's version in CMake), the copyright and the licence.
#pragma once

#include <string>

// "kavor (KAVOR) 1.0.0" and the lines after it, for `program`, ending with
// a line feed.
std::string version_text(const char* program);

// What `program` answers when its first word is "--help" (its `usage`) or
// "--version"; empty for any other word.
std::string help_or_version_text(const char* word, const char* program, const char* usage);
