#include "crc/verify.h"

// Placeholder until Verify lands.
void verify_archive() {}
void alert_dialog(int) {}
void handle_alert(const char*, uint16_t, int, std::FILE*) {}
