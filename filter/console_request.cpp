#include "filter/console_request.h"

#include <algorithm>
#include <string>
#include <vector>

#include "filter/console_form.h"
#include "filter/run_program.h"
#include "platform/dos_system.h"
#include "text/text.h"

namespace {

// The command line has room for 65 characters: the words, each followed by
// one blank. A longer one is refused, never run cut short.
bool fits_command_line(const std::string& program, char* const* arguments, int count) {
  std::vector<char*> words;
  words.push_back(const_cast<char*>(program.c_str()));
  for (int i = 0; i < count; ++i) words.push_back(arguments[i]);
  char line[kCommandLineSize];
  return args_Join(words.data(), static_cast<int>(words.size()), line);
}

}  // namespace

void filter_console_request(char* const* words, int count) {
  std::string filename = words[0];
  std::replace(filename.begin(), filename.end(), '\\', '/');
  char* const* arguments = words + 1;
  const int argument_count = count - 1;
  // The checks come first, with their own messages and alert; only the line
  // that would run is held to the length.
  ConsoleForm form;
  CheckedProgram interpreter;
  if (!filter_check(kInterpreterPath, form, &interpreter)) return;
  CheckedProgram program;
  if (!filter_check(filename.c_str(), form, &program)) {
    dos::close_program_file(&interpreter.file);
    return;
  }
  // The line as it would run: the comparison form when a record made one,
  // else the name as typed.
  const std::string shown = program.normalised ? program.comparison : filename;
  if (!fits_command_line(shown, arguments, argument_count)) {
    dos::console_print(kCommandTooLong);
  } else {
    run_program(program, std::vector<std::string>(arguments, arguments + argument_count),
                interpreter);
  }
  dos::close_program_file(&program.file);
  dos::close_program_file(&interpreter.file);
}
