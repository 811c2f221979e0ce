// The Filter button: the Program Name box, then the verified launch of the
// program it names.
#include "operations/filter_button.h"

#include "dialogs/dialogs.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "text/text.h"

namespace {

constexpr int kFilterButton = 5;

// The checks of "/COMMAND.COM" and of the program named by the field's
// first word, then the launch, belong to the filter itself; until it is
// built a confirmed name runs nothing, and the window says so rather than
// let silence pass for a check.
void check_and_launch() {
  msg_Print("\nThe filter is not built yet; nothing is run.");
}

}  // namespace

void filter_button() {
  panel_Button(kFilterButton, kPressed);
  hint_Show(" Program will be verified and loaded if ok; push ESC to abort. ");
  msg_Clear();
  // The user sees and types "\"; inside the program the name keeps "/".
  path_ToBackslash(settings.program_name);
  const int confirmed = enter_program_name();
  path_ToSlash(settings.program_name);
  if (confirmed == 1) check_and_launch();
  hint_Default();
  panel_Button(kFilterButton, kReleased);
}
