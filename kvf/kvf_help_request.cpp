// "--help" and "--version": the usual words of a Linux program, answered
// before anything else runs.
#include <string>

#include "kvf/kvf.h"
#include "platform/dos_system.h"
#include "stamp/program_version.h"

namespace {

// The exit statuses and the CRC.CHK fallback restate what kvf_main and kvf_read_configuration do,
// so a change there has to be made here too.
constexpr const char* kUsage =
    "Usage: kvf /f PROGRAM [ARGUMENT]...\n"
    "Check the command interpreter and PROGRAM against the archive that KAVOR\n"
    "wrote, and run PROGRAM with its arguments only when both pass; a changed\n"
    "PROGRAM asks for U (write its new CRC) or D (delete it) and does not run.\n"
    "\n"
    "  /f PROGRAM [ARGUMENT]...  filter PROGRAM; the words after it are its own\n"
    "      --help                display this help and exit\n"
    "      --version             output version information and exit\n"
    "\n"
    "The archive and its name come from kavor.cfg in the current directory,\n"
    "else CRC.CHK. An answer can come from a pipe: echo u | kvf /f TOOL.EXE\n"
    "\n"
    "Exit status: 0 after a run or a refusal; 5 for a switch other than /f, or\n"
    "/f without a program.\n"
    "\n"
    "Full documentation: man kvf\n";

}  // namespace

// main passes only argv[1], and does so before the self-check and before kavor.cfg is read. In
// "kvf /f TOOL.EXE --help" that word is "/f", so --help stays an argument of TOOL.EXE.
bool kvf_answer_help_or_version(const char* word) {
  const std::string answer = help_or_version_text(word, "kvf", kUsage);
  // An empty answer means the word is neither option; main then carries on, and kvf_main judges
  // the same word again as a switch.
  if (answer.empty()) return false;
  dos::console_print(answer);
  return true;
}
