// Environment variables set or cleared for one scope: each variable is put
// back as it was before its first change when the guard ends.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class EnvGuard {
 public:
  EnvGuard() = default;
  // Sets each variable to its value, and clears each one whose value is null:
  // EnvGuard env({{"TERM", "xterm"}, {"NO_COLOR", nullptr}}).
  explicit EnvGuard(std::initializer_list<std::pair<const char*, const char*>> changes);
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
