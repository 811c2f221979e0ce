#include "filter/normalise.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_backend.h"

namespace {

TEST(NormaliseProgramName, BringsTheTypedNameIntoTheRecordsForm) {
  struct Case {
    const char* directory;  // the current directory below the drive root
    const char* model;      // the second record's path
    const char* name;       // as typed, "/" separators
    const char* expected;
  } cases[] = {
      // Current drive C:, current directory \DOS.
      {"DOS", "/DOS/FORMAT.COM", "FORMAT.COM", "/DOS/FORMAT.COM"},
      {"DOS", "C:/DOS/FORMAT.COM", "FORMAT.COM", "C:/DOS/FORMAT.COM"},
      {"DOS", "C:/DOS/FORMAT.COM", "/UTIL/X.EXE", "C:/UTIL/X.EXE"},
      {"DOS", "C:/DOS/FORMAT.COM", "D:/X.EXE", "C:/X.EXE"},  // always the current drive
      {"DOS", "C:/DOS/FORMAT.COM", "c:FORMAT.COM", "C:/DOS/FORMAT.COM"},
      {"DOS", "/DOS/FORMAT.COM", "C:/DOS/FORMAT.COM", "/DOS/FORMAT.COM"},
      {"DOS", "/DOS/FORMAT.COM", "/UTIL/X.EXE", "/UTIL/X.EXE"},
      // At the root of drive C:.
      {"", "/DOS/FORMAT.COM", "X.EXE", "/X.EXE"},
      // Records without a leading "/": a rooted name loses the current
      // directory, compared without regard to case, and only that.
      {"DOS", "FORMAT.COM", "/DOS/FORMAT.COM", "FORMAT.COM"},
      {"DOS", "FORMAT.COM", "/dos/format.com", "format.com"},
      {"DOS", "FORMAT.COM", "/UTIL/X.EXE", "/UTIL/X.EXE"},
      {"DOS/UTIL", "X.EXE", "/DOS/UTIL/SUB/X.EXE", "SUB/X.EXE"},
      {"DOS", "FORMAT.COM", "FORMAT.COM", "FORMAT.COM"},
      {"DOS/UTIL", "/A.EXE", "X.EXE", "/DOS/UTIL/X.EXE"},
      // "." components, repeated separators and ".." are taken out of the
      // text, as a Linux user types "./bin/tool".
      {"DOS", "/DOS/FORMAT.COM", "./FORMAT.COM", "/DOS/FORMAT.COM"},
      {"DOS", "/DOS/FORMAT.COM", "./bin//./tool", "/DOS/bin/tool"},
      {"DOS/UTIL", "/A.EXE", "../X.EXE", "/DOS/X.EXE"},
      {"DOS", "/A.EXE", "../../../X.EXE", "/X.EXE"},  // never above the root
      {"DOS", "C:/DOS/FORMAT.COM", "./UTIL/../FORMAT.COM", "C:/DOS/FORMAT.COM"},
      {"DOS", "FORMAT.COM", "./FORMAT.COM", "FORMAT.COM"},
      {"DOS", "FORMAT.COM", "../X.EXE", "../X.EXE"},  // above a relative record's start
      // A result as long as a record's longest path is whole; a longer one is
      // cut there.
      {"DOS", "/A.EXE", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.EXE",
       "/DOS/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.EXE"},
      {"DOS", "/A.EXE",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567.EXE",
       "/DOS/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " | " + c.model + " | " + c.name);
    platform::TestBackend host;
    if (*c.directory != '\0') {
      host.make_dir(c.directory);
      host.chdir(c.directory);
    }
    const std::string name = c.name;
    char out[kComparisonLength + 1];
    normalise_program_name(c.model, name.c_str(), out);
    EXPECT_EQ(std::string(out), c.expected);
    EXPECT_EQ(name, c.name);
  }
}

}  // namespace
