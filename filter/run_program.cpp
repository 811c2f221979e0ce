/*
 * Launches a program by handing on the files its checks hold, not their names.
 */
#include "filter/run_program.h"

#include "platform/program_file.h"

void run_program(const CheckedProgram& program, const std::vector<std::string>& arguments,
                 const CheckedProgram& interpreter) {
  // Only the program's handle is tested here; the interpreter's is passed on as it is.
  if (program.file.handle < 0) return;  // "not found on disk" said why
  dos::run_program_file(program.file, arguments, &interpreter.file);
}
