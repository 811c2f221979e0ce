// The search a POSIX shell makes for a command name in the directories of
// PATH. Used for the program file and for the printer's `lp`.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Host path of the first regular, executable file called `name` in the
// directories of PATH (an empty entry is the current directory); a directory
// of that name does not count. Empty when there is none.
std::string find_on_path(std::string_view name);

}  // namespace platform
