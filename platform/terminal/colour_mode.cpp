#include <string_view>

#include "platform/terminal/terminal_backend.h"

namespace terminal {
namespace {

// Terminal types that show no colour: the dumb terminal, the plain DEC
// video terminals, and the monochrome variants that terminfo names "-m",
// "-mono" or "-nc".
bool without_colour(std::string_view term) {
  for (std::string_view name : {"dumb", "vt52", "vt100", "vt102", "vt220", "vt320", "vt420"})
    if (term == name) return true;
  return term.ends_with("-m") || term.ends_with("-mono") || term.ends_with("-nc");
}

}  // namespace

int startup_mode_for(const char* no_color, const char* term) {
  if (no_color != nullptr && *no_color != '\0') return 7;
  if (term != nullptr && without_colour(term)) return 7;
  return 3;
}

}  // namespace terminal
