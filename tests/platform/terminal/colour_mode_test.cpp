/*
 * Checks that startup picks video mode 7 when NO_COLOR is non-empty or TERM names a terminal
 * without colour, and mode 3 otherwise. One test passes both values directly, null meaning unset;
 * the other goes through the environment and an installed backend.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/terminal/terminal_backend.h"
#include "platform/video.h"
#include "tests/support/env_guard.h"

namespace {

TEST(StartupMode, MonochromeWithoutColour) {
  struct Case {
    const char* no_color;
    const char* term;
    int mode;
  } table[] = {
      {nullptr, "xterm-256color", 3},
      {nullptr, "tmux-256color", 3},
      {nullptr, "linux", 3},
      {nullptr, nullptr, 3},
      {"", "xterm", 3},
      {"1", "xterm", 7},
      {"yes", nullptr, 7},
      {nullptr, "dumb", 7},
      {nullptr, "vt100", 7},
      {nullptr, "xterm-mono", 7},
      {nullptr, "linux-m", 7},
  };
  for (const Case& c : table)
    EXPECT_EQ(terminal::startup_mode_for(c.no_color, c.term), c.mode)
        << (c.no_color ? c.no_color : "(unset)") << " " << (c.term ? c.term : "(unset)");
}

TEST(StartupMode, TheTerminalBackendsModeIsReadableAfterInstall) {
  EnvGuard env({{"TERM", "xterm"}});
  for (const char* no_color : {"1", ""}) {
    env.set("NO_COLOR", no_color);
    auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
    platform::install(host.get());
    EXPECT_EQ(bios::get_video_mode(), *no_color ? 7 : 3);
    EXPECT_EQ(platform::backend().drive_root(), "/");
    // The local pointer still owns the backend and destroys it when this pass ends, so it is
    // uninstalled first.
    platform::install(nullptr);
  }
}

}  // namespace
