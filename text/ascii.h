// ASCII helpers for DOS names: case folding and comparison that never depend
// on the C locale (a DOS name is matched letter for letter, A-Z with a-z).
#pragma once

#include <string_view>

constexpr char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

// DOS takes both "/" and "\" for a separator.
constexpr bool is_separator(char c) {
  return c == '/' || c == '\\';
}
