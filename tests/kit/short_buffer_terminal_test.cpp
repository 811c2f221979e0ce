// The short-buffer stop on the real terminal: the dialog's screen is up when
// the editor starts, so the message must show once the terminal is given back.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "kit/kit.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/video.h"
#include "tests/platform/terminal/pty_run.h"

namespace {

using pty::PtyRun;
using pty::run_on_pty;

TEST(ShortBufferStop, MessageShowsAfterTheScreenIsGivenBack) {
  PtyRun run = run_on_pty([] {
    auto host = terminal::make_terminal_backend(terminal::kStandardStreams);
    platform::install(host.get());
    bios::poke(0, 0, 'K', 0x1E);  // the main screen is up when a dialog opens
    platform::backend().present(platform::PresentReason::kWait);
    char name[] = "short";
    kit::Menu* m = kit::menu_Open();
    kit::menu_Printf(m, "@p[1, 1]@f[########]", name, &kit::string_funcs);
    kit::menu_Flush(m);
    kit::Sed* s = kit::sed_Open(m);
    kit::md_SetPosition(s, 8, 35);
    kit::md_Repaint(s);
    kit::sed_Go(s);
  });
  EXPECT_EQ(run.exit_code, 5);
  size_t leave = run.output.rfind("\x1b[?1049l");
  ASSERT_NE(leave, std::string::npos);
  size_t message = run.output.find("Error in field_SetString:  string too short.");
  ASSERT_NE(message, std::string::npos);
  EXPECT_GT(message, leave);
  EXPECT_TRUE(run.after.c_lflag & ICANON);
  EXPECT_TRUE(run.after.c_lflag & ECHO);
}

}  // namespace
