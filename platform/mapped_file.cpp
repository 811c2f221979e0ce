/*
 * Maps the file at construction and unmaps it at destruction; the handle may be closed in between.
 */
#include "platform/mapped_file.h"

#include <sys/mman.h>

namespace platform {

MappedFile::MappedFile(int handle, size_t length) {
  // mmap refuses a zero length, so data_ stays null and the destructor unmaps nothing.
  if (length == 0) {
    mapped_ = handle >= 0;
    return;
  }
  void* at = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, handle, 0);
  if (at == MAP_FAILED) return;
  data_ = static_cast<const uint8_t*>(at);
  size_ = length;
  mapped_ = true;
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<uint8_t*>(data_), size_);
}

}  // namespace platform
