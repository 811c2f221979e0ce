// Environment variables set or cleared for one scope: each variable is put
// back as it was before its first change when the guard ends.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class EnvGuard {
 public:
  EnvGuard() = default;
  // Sets each variable with a value and clears each one without.
  explicit EnvGuard(std::vector<std::pair<std::string, std::optional<std::string>>> changes);
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void remember(const std::string& name);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
