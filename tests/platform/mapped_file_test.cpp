// A file's bytes mapped where they lie: the file's own bytes, an empty file
// as nothing, and no mapping for a handle that is not open.
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"

namespace {

TEST(MappedFile, MapsTheFilesBytesAnEmptyOneAsNothingAndNoClosedHandle) {
  platform::TestBackend host;
  for (const std::string& bytes :
       {std::string("MZ\0\1 bytes", 10), std::string(9000, 'k'), std::string()}) {
    SCOPED_TRACE(bytes.size());
    host.write_file("F.BIN", bytes);
    long long length = 0;
    const int handle = dos::open_read("/F.BIN", &length);
    ASSERT_GE(handle, 0);
    {
      const platform::MappedFile mapped(handle, static_cast<size_t>(length));
      ASSERT_TRUE(mapped.mapped());
      ASSERT_EQ(mapped.size(), bytes.size());
      const char* data = reinterpret_cast<const char*>(mapped.data());
      EXPECT_EQ(bytes.empty() ? std::string() : std::string(data, mapped.size()), bytes);
    }
    dos::close(handle);
  }
  EXPECT_FALSE(platform::MappedFile(-1, 0).mapped());
  EXPECT_FALSE(platform::MappedFile(-1, 10).mapped());
}

}  // namespace
