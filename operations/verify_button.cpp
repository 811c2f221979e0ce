/*
 * Wraps the verification in its screen changes; the button is released only after verify_archive
 * returns.
 */
#include "operations/verify_button.h"

#include "operations/verify.h"
#include "shell/buttons.h"
#include "shell/message.h"

void verify_button() {
  panel_Button(3, kPressed);
  hint_Show(" Push ESC to abort. ");
  verify_archive();
  msg_End();
  hint_Default();
  panel_Button(3, kReleased);
}
