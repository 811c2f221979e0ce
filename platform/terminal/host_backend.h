// What the terminal and the console hosts share: the drive root "/", the
// clock, the pauses and the printer.
#pragma once

#include <string>
#include <string_view>

#include "platform/backend.h"

namespace terminal {

class HostBackend : public platform::Backend {
 public:
  std::string drive_root() const override { return "/"; }
  void sleep_ms(int ms) override;
  bool print(std::string_view bytes) override;
  void error_write(std::string_view text) override;
};

}  // namespace terminal
