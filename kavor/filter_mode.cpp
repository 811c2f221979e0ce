/*
 * Hands the command's words to the filter, then ends the program with code 0.
 */
#include "kavor/filter_mode.h"

#include "filter/console_request.h"
#include "platform/dos_system.h"

void run_filter_mode(char* const* words, int count) {
  filter_console_request(words, count);
  dos::exit_program(0);
}
