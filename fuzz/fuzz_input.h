// Takes a fuzzer's input apart: bytes, small numbers and texts, from the
// front, giving zeros once the input is used up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ == size_; }
  size_t left() const { return size_ - at_; }

  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A number from 0 to `limit`, from one byte.
  int upto(int limit) { return byte() % (limit + 1); }
  bool flag() { return (byte() & 1) != 0; }

  // The next `count` bytes (fewer at the end of the input).
  std::string bytes(size_t count) {
    if (count > left()) count = left();
    std::string out(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return out;
  }
  // A text of up to `limit` bytes: a length byte, then that many bytes.
  std::string text(int limit) { return bytes(static_cast<size_t>(upto(limit))); }
  std::string rest() { return bytes(left()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The bytes with those that are not printable ASCII as \xHH, for messages.
inline std::string escaped(std::string_view bytes) {
  std::string out;
  char code[8];
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  return out;
}

// Ends the run with the input that broke a promise: libFuzzer keeps the
// input as the finding and prints what was expected.
[[noreturn]] inline void fuzz_fail(std::string_view what) {
  std::fprintf(stderr, "\n*** broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

// fuzz_check(condition, what): a promise of the code under test.
inline void fuzz_check(bool condition, std::string_view what) {
  if (!condition) fuzz_fail(what);
}
