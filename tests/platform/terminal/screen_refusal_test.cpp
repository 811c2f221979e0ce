/*
 * Checks, row by row, the reason screen_refusal_for gives for not showing the screen, from the
 * kind of output and the value of TERM.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_backend.h"

namespace {

TEST(ScreenRefusal, OnlyATerminalThatPlacesTheCursorShowsTheScreen) {
  struct Case {
    bool output_is_terminal;
    const char* term;
    std::string refusal;
  } table[] = {
      {true, "xterm-256color", ""},
      {true, "tmux-256color", ""},
      {true, "linux", ""},
      {true, "vt100", ""},  // monochrome, but it places the cursor
      {true, "dumb", "TERM=dumb cannot place the cursor"},
      {true, nullptr, "TERM is not set"},
      {true, "", "TERM is not set"},
      {false, "xterm-256color", "standard output is not a terminal"},
      {false, "dumb", "standard output is not a terminal"},
  };
  // In the last row both grounds apply, and the output's kind is reported before TERM. A null term
  // is replaced for printing, since it can't be streamed.
  for (const Case& c : table)
    EXPECT_EQ(terminal::screen_refusal_for(c.output_is_terminal, c.term), c.refusal)
        << c.output_is_terminal << " " << (c.term ? c.term : "(unset)");
}

}  // namespace
