// "--help" and "--version": the usual words of a Linux program, answered
// before anything else runs.
#include <string>

#include "kavor/startup.h"
#include "platform/dos_system.h"
#include "stamp/program_version.h"

namespace {

// These are adjacent literals joined into one string, so every line carries its own \n. Nothing
// here is derived from the code that reads the switches: a changed switch or exit code must be
// edited here by hand.
constexpr const char* kUsage =
    "Usage: kavor [/m]\n"
    "  or:  kavor /f PROGRAM [ARGUMENT]...\n"
    "Keep an archive of the CRCs of program files and verify them, lock and\n"
    "unlock files, cut a virus sample out of an infected program and track it,\n"
    "on a full-screen 80 x 25 panel of buttons; or check one program and run it.\n"
    "\n"
    "  /m                        monochrome screen\n"
    "  /f PROGRAM [ARGUMENT]...  check the command interpreter and PROGRAM\n"
    "                            against the archive and run PROGRAM with its\n"
    "                            arguments when both pass, without a screen\n"
    "      --help                display this help and exit\n"
    "      --version             output version information and exit\n"
    "\n"
    "Only the letter after the slash counts, in either case (/M, /mono).\n"
    "On the screen, push the first letter of a button; H gives help, Q quits.\n"
    "W (Write) walks the Source Path, whose default \\ is the whole machine:\n"
    "set it first with P (Paths).\n"
    "\n"
    "Exit status: 0 at the end, also when the filter refused a program;\n"
    "5 for a command-line error or a terminal that cannot show the screen.\n"
    "\n"
    "Full documentation: man kavor\n";

}  // namespace

// kavor_main passes only the first argument, before the self-check of the program file, and
// returns 0 when this is true. Asking for help therefore verifies nothing and draws no panel.
bool answer_help_or_version(const char* word) {
  const std::string answer = help_or_version_text(word, "kavor", kUsage);
  // An empty answer stands for any other word. Nothing has been printed by then, so an ordinary
  // start goes on without stray output.
  if (answer.empty()) return false;
  dos::console_print(answer);
  return true;
}
