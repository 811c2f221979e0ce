// The launch of a program that passed the filter.
#pragma once

#include <string>
#include <vector>

#include "filter/filter_check.h"

// Runs the checked program (through the command interpreter when COMSPEC
// names one, see dos::run_program_file) and waits for it;
// its exit code is not used. Each argument reaches the program as one
// argument, unchanged: no blank, quote, ";", "$", "`" or "|" in it is read as
// the interpreter's syntax. The file run is the one that passed the check,
// whatever its name shows by now. A program that passed without a file (the
// command interpreter, absent) runs nothing. `interpreter` is the checked
// command interpreter: when the interpreter that starts is that very file,
// it too runs from the descriptor that passed.
void run_program(const CheckedProgram& program, const std::vector<std::string>& arguments,
                 const CheckedProgram& interpreter);
