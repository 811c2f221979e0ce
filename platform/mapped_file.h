// The bytes of an open file, mapped read-only where they lie: no copy, and
// no buffer of our own to fill, page by page, first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class MappedFile {
 public:
  // The first `length` bytes of the open file `handle`, all mapped in at
  // once. A file cut shorter while mapped would fault on the bytes cut: map
  // only files nobody may shrink (a sealed copy, the running program).
  MappedFile(int handle, size_t length);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // False when the bytes could not be mapped (an empty file maps as nothing).
  bool mapped() const { return mapped_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace platform
