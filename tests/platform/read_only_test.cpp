/*
 * Exercises setting and clearing the DOS read-only attribute on files in a temporary host tree.
 * Each test builds its own backend, creates files through it, changes them by DOS path and then
 * checks the result from the DOS side, the host's permission bits or the file's content. The last
 * test goes on to the stream, descriptor and delete calls, which must respect the lock.
 */
#include "platform/read_only.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dos_files.h"
#include "platform/testing/test_backend.h"

namespace {

int attributes_of(const char* path) {
  return dos::get_attributes(path);
}

// Starts from a zeroed struct, so a path that cannot be read gives mode 0 and fails the
// comparisons below.
mode_t host_mode(const std::string& host_path) {
  struct stat st {};
  stat(host_path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(ReadOnly, SetThenClearFlipsOnlyTheReadOnlyBit) {
  platform::TestBackend host;
  const std::string file = host.write_file("TOOLS/A.EXE", "MZ program");
  chmod(file.c_str(), 0755);

  ASSERT_TRUE(set_read_only("/TOOLS/A.EXE"));
  EXPECT_EQ(attributes_of("/TOOLS/A.EXE") & dos::kReadOnly, dos::kReadOnly);
  // All three write bits go: 0755 without 0222 is 0555.
  EXPECT_EQ(host_mode(file), 0555u);

  ASSERT_TRUE(clear_read_only("/TOOLS/A.EXE"));
  EXPECT_EQ(attributes_of("/TOOLS/A.EXE") & dos::kReadOnly, 0);
  // Only the owner's write bit comes back, giving 0755 and not 0777.
  EXPECT_EQ(host_mode(file), 0755u);
  EXPECT_EQ(host.read_file("TOOLS/A.EXE"), "MZ program");
}

TEST(ReadOnly, AnAlreadyReadOnlyFileStaysReadOnly) {
  platform::TestBackend host;
  host.write_file("A.COM", "x");
  ASSERT_TRUE(set_read_only("A.COM"));
  EXPECT_TRUE(set_read_only("A.COM"));
  EXPECT_EQ(attributes_of("A.COM") & dos::kReadOnly, dos::kReadOnly);
}

TEST(ReadOnly, AHiddenFileStaysHidden) {
  platform::TestBackend host;
  host.write_file("DOS/.SECRET.SYS", "x");
  ASSERT_TRUE(set_read_only("C:/DOS/.SECRET.SYS"));
  // Compares the whole attribute value, unmasked, so a lost hidden bit or an extra one fails too.
  EXPECT_EQ(attributes_of("C:/DOS/.SECRET.SYS"), dos::kReadOnly | dos::kHidden);
  ASSERT_TRUE(clear_read_only("C:/DOS/.SECRET.SYS"));
  EXPECT_EQ(attributes_of("C:/DOS/.SECRET.SYS"), dos::kHidden);
}

TEST(ReadOnly, MissingFilesAndDirectoriesFail) {
  platform::TestBackend host;
  host.make_dir("TOOLS");
  for (const char* path : {"/NOWHERE.EXE", "/TOOLS/NONE.COM", "D:/A.EXE", "/TOOLS"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(set_read_only(path));
    EXPECT_FALSE(clear_read_only(path));
  }
  // A directory keeps its write bits: files can still be made in it.
  EXPECT_EQ(attributes_of("/TOOLS") & dos::kReadOnly, 0);
}

// The tests run as root, for whom permission bits stop nothing: the platform
// layer itself must refuse to write a locked file.
TEST(ReadOnly, ALockedFileCannotBeOpenedForWritingOrDeleted) {
  platform::TestBackend host;
  host.write_file("TOOLS/A.EXE", "original");
  ASSERT_TRUE(set_read_only("/TOOLS/A.EXE"));

  EXPECT_EQ(dos::open_stream("/TOOLS/A.EXE", "wb"), nullptr);
  EXPECT_EQ(dos::open_stream("/TOOLS/A.EXE", "rb+"), nullptr);
  EXPECT_EQ(dos::open_write("/TOOLS/A.EXE"), -1);
  EXPECT_FALSE(dos::remove_file("/TOOLS/A.EXE"));
  // Opening with "wb" would empty the file at once, so the content shows that the refusal came
  // before any truncation.
  EXPECT_EQ(host.read_file("TOOLS/A.EXE"), "original");

  ASSERT_TRUE(clear_read_only("/TOOLS/A.EXE"));
  std::FILE* file = dos::open_stream("/TOOLS/A.EXE", "rb+");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
}

}  // namespace
