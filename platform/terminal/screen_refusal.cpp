#include <string>
#include <string_view>

#include "platform/terminal/terminal_backend.h"

namespace terminal {

std::string screen_refusal_for(bool output_is_terminal, const char* term) {
  if (!output_is_terminal) return "standard output is not a terminal";
  if (term == nullptr || *term == '\0') return "TERM is not set";
  // The dumb terminal only prints lines: it has no cursor to place.
  if (std::string_view(term) == "dumb") return "TERM=dumb cannot place the cursor";
  return {};
}

}  // namespace terminal
