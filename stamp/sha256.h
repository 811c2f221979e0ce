// SHA-256, for the program file's check value.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kSha256Size = 32;

class Sha256 {
 public:
  Sha256();
  void add(const uint8_t* data, size_t size);
  void finish(uint8_t (&digest)[kSha256Size]);

 private:
  void block(const uint8_t* data);
  void blocks(const uint8_t* data, size_t count);
  uint32_t state_[8];
  // The bytes that do not yet fill a block. Only the first pending_size_ count, and add() returns
  // with fewer than 64.
  uint8_t pending_[64];
  size_t pending_size_ = 0;
  uint64_t total_ = 0;
};
