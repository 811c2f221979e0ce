#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/test_backend.h"

namespace {

mode_t mode_of(const std::string& host) {
  struct stat st {};
  EXPECT_EQ(::stat(host.c_str(), &st), 0) << host;
  return st.st_mode & 07777;
}

std::string read_stream(std::FILE* f) {
  std::string out;
  char buf[64];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  return out;
}

class DosFiles : public ::testing::Test {
 protected:
  platform::TestBackend host;
};

TEST_F(DosFiles, DriveAndSeparatorsMapOntoTheDriveRoot) {
  host.make_dir("DOS");
  host.chdir("DOS");
  const std::string root = host.root();
  struct Case {
    const char* dos;
    std::string expected;
  } cases[] = {
      {"C:/DOS/FORMAT.COM", root + "/DOS/FORMAT.COM"},
      {"c:\\DOS\\FORMAT.COM", root + "/DOS/FORMAT.COM"},
      {"/DOS/FORMAT.COM", root + "/DOS/FORMAT.COM"},
      {"\\DOS/FORMAT.COM", root + "/DOS/FORMAT.COM"},
      {"FORMAT.COM", root + "/DOS/FORMAT.COM"},    // relative to the current directory
      {"C:FORMAT.COM", root + "/DOS/FORMAT.COM"},  // drive without a separator: relative too
      {"../X.EXE", root + "/X.EXE"},
      {"..\\..\\..\\X.EXE", root + "/X.EXE"},  // ".." stops at the drive root
      {"/", root + "/"},  // a final separator is kept: the name must be a directory
      {"C:/", root + "/"},
      {"\\DOS\\", root + "/DOS/"},
      {"D:/DOS/FORMAT.COM", ""},
      {"a:X.EXE", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::host_path(c.dos), c.expected) << c.dos;
}

TEST_F(DosFiles, OtherDrivesFailEveryOperation) {
  host.write_file("X.EXE", "x");
  EXPECT_TRUE(dos::exists("C:/X.EXE"));
  EXPECT_FALSE(dos::exists("D:/X.EXE"));
  EXPECT_EQ(dos::get_attributes("D:/X.EXE"), -1);
  EXPECT_FALSE(dos::set_attributes("D:/X.EXE", dos::kReadOnly));
  EXPECT_EQ(dos::open_stream("D:/X.EXE", "rb"), nullptr);
  EXPECT_EQ(dos::open_read("D:/X.EXE"), -1);
  EXPECT_EQ(dos::open_write("D:/NEW.EXE"), -1);
  EXPECT_FALSE(dos::remove_file("D:/X.EXE"));
  EXPECT_EQ(host.read_file("X.EXE"), "x");
}

// A typed name takes the case of the entries it means: as written where that
// exists, else the first match in byte order, component by component; from
// the first component that matches nothing on, the rest stays as typed.
TEST_F(DosFiles, TypedNamesTakeTheCaseOfTheDisk) {
  host.write_file("Dos/Format.Com", "format");
  host.write_file("Data/a.txt", "lower");
  host.write_file("Data/A.TXT", "upper");
  host.write_file("DATA/A.TXT", "other directory");
  host.write_file("ab.txt", "lower");
  host.write_file("Ab.txt", "mixed");
  host.write_file("AB.TXT", "upper");
  host.make_dir("Tools");
  host.make_dir("Dos/Util");
  struct Case {
    const char* typed;
    const char* resolved;
  } cases[] = {
      {"/DOS/FORMAT.COM", "/Dos/Format.Com"},
      {"c:\\dos\\format.com", "c:\\Dos\\Format.Com"},  // drive and separators stay
      {"/Data/a.txt", "/Data/a.txt"},                  // as written wins over A.TXT
      {"/data/a.txt", "/DATA/A.TXT"},                  // "DATA" < "Data"
      {"/Ab.txt", "/Ab.txt"},
      {"/aB.TXT", "/AB.TXT"},                // "AB.TXT" < "Ab.txt" < "ab.txt"
      {"/TOOLS/New.Txt", "/Tools/New.Txt"},  // a new file keeps the name typed
      {"/NODIR/dos", "/NODIR/dos"},          // nothing matches past a miss
      {"/dos/util/../FORMAT.COM", "/Dos/Util/../Format.Com"},
      {"/../../dos/./format.com", "/../../Dos/./Format.Com"},  // ".." stops at the root
      {"dos/format.com", "Dos/Format.Com"},                    // from the current directory
      {"/", "/"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.typed;
    EXPECT_TRUE(dos::match_case(text.data())) << c.typed;
    EXPECT_EQ(text, c.resolved) << c.typed;
  }
  char other_drive[] = "d:/dos/format.com";
  EXPECT_FALSE(dos::match_case(other_drive));
  EXPECT_STREQ(other_drive, "d:/dos/format.com");
}

// A name from the Archive or a search is the host's own: every service takes
// it exactly as written, and a twin that differs in case is another file.
TEST_F(DosFiles, EveryServiceTakesTheNameExactlyAsWritten) {
  host.write_file("Dos/Format.Com", "format");
  const char* other_case = "/dos/FORMAT.com";
  EXPECT_FALSE(dos::exists(other_case));
  EXPECT_EQ(dos::get_attributes(other_case), -1);
  EXPECT_FALSE(dos::set_attributes(other_case, dos::kReadOnly));
  EXPECT_EQ(dos::open_stream(other_case, "rb"), nullptr);
  EXPECT_EQ(dos::open_stream(other_case, "rb+"), nullptr);
  EXPECT_EQ(dos::open_read(other_case), -1);
  EXPECT_EQ(dos::open_write(other_case), -1);  // no directory "dos"
  EXPECT_FALSE(dos::remove_file(other_case));
  EXPECT_EQ(dos::host_path(other_case), host.root() + other_case);
  EXPECT_EQ(host.read_file("Dos/Format.Com"), "format");
  EXPECT_FALSE(std::filesystem::exists(host.host("dos")));
}

// Once resolved, every open mode reaches the one existing file rather than
// making a second one, and the read-only rule still holds.
TEST_F(DosFiles, EveryOpenModeReachesTheFileATypedNameMeans) {
  char typed[] = "/dos/FORMAT.com";
  host.write_file("Dos/Format.Com", "format");
  ASSERT_TRUE(dos::match_case(typed));
  std::FILE* r = dos::open_stream(typed, "rb");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(read_stream(r), "format");
  std::fclose(r);

  std::FILE* u = dos::open_stream(typed, "rb+");
  ASSERT_NE(u, nullptr);
  std::fputs("F", u);
  std::fclose(u);
  EXPECT_EQ(host.read_file("Dos/Format.Com"), "Format");

  int h = dos::open_read(typed);
  ASSERT_GE(h, 0);
  dos::close(h);

  std::FILE* w = dos::open_stream(typed, "wb");
  ASSERT_NE(w, nullptr);
  std::fputs("new", w);
  std::fclose(w);
  EXPECT_EQ(host.read_file("Dos/Format.Com"), "new");
  EXPECT_FALSE(std::filesystem::exists(host.host("Dos/FORMAT.com")));
  EXPECT_FALSE(std::filesystem::exists(host.host("dos")));

  ASSERT_TRUE(dos::set_attributes(typed, dos::kReadOnly));
  EXPECT_EQ(dos::open_stream(typed, "rb+"), nullptr);  // found, and refused as read-only
  EXPECT_EQ(dos::open_write(typed), -1);
  EXPECT_EQ(host.read_file("Dos/Format.Com"), "new");
}

// A typed name that exists as written opens as written, even where another
// entry matches it by case and comes first in byte order.
TEST_F(DosFiles, AnExactNameWinsOverAnEarlierMatchByCase) {
  host.write_file("Data/a.txt", "lower");
  host.write_file("Data/A.TXT", "upper");
  host.write_file("DATA/A.TXT", "other directory");
  for (const char* mode : {"rb", "rb+"}) {
    char typed[] = "/Data/a.txt";
    ASSERT_TRUE(dos::match_case(typed));
    std::FILE* f = dos::open_stream(typed, mode);
    ASSERT_NE(f, nullptr) << mode;
    EXPECT_EQ(read_stream(f), "lower") << mode;
    std::fclose(f);
  }
  char typed[] = "/data/a.txt";  // "DATA" < "Data"
  ASSERT_TRUE(dos::match_case(typed));
  std::FILE* f = dos::open_stream(typed, "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_stream(f), "other directory");
  std::fclose(f);
}

TEST_F(DosFiles, CreatedFileGetsItsNameAsGivenInTheMatchedDirectory) {
  host.make_dir("Tools");
  char typed[] = "/TOOLS/New.Txt";
  ASSERT_TRUE(dos::match_case(typed));
  std::FILE* f = dos::open_stream(typed, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("made", f);
  std::fclose(f);
  EXPECT_EQ(host.read_file("Tools/New.Txt"), "made");
}

// The running program's own file is told from a copy of it: only the
// first is safe from a cut while it runs.
TEST_F(DosFiles, TheRunningProgramIsToldFromACopyOfIt) {
  const std::string running = std::filesystem::read_symlink("/proc/self/exe");
  const int own = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(own, 0);
  EXPECT_TRUE(dos::is_running_program(own));
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(dos::read_to_end(own, bytes));
  EXPECT_EQ(static_cast<long long>(bytes.size()), std::filesystem::file_size(running));
  ::close(own);
  const std::string copy = host.host("COPY.EXE");
  std::filesystem::copy_file(running, copy);
  const int other = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_FALSE(dos::is_running_program(other));
  ::close(other);
  EXPECT_FALSE(dos::is_running_program(-1));
}

TEST_F(DosFiles, ExistenceOfFilesAndDirectoriesOnly) {
  host.write_file("DIR/FILE.EXE", "x");
  ASSERT_EQ(::mkfifo(host.host("PIPE").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("NOWHERE", host.host("DANGLING").c_str()), 0);
  EXPECT_TRUE(dos::exists("/DIR/FILE.EXE"));
  EXPECT_TRUE(dos::exists("/DIR"));
  EXPECT_TRUE(dos::exists("/DIR/"));
  EXPECT_FALSE(dos::exists("/DIR/FILE.EXE/"));
  EXPECT_FALSE(dos::exists("/DIR/MISSING.EXE"));
  EXPECT_FALSE(dos::exists("/PIPE"));
  EXPECT_FALSE(dos::exists("/DANGLING"));
  EXPECT_FALSE(dos::exists(""));
}

TEST_F(DosFiles, AttributesFromModeAndName) {
  host.write_file("PLAIN.EXE", "x");
  host.write_file(".hidden", "x");
  host.write_file("LOCKED.EXE", "x");
  host.make_dir("SUB");
  ASSERT_EQ(::chmod(host.host("LOCKED.EXE").c_str(), 0444), 0);
  EXPECT_EQ(dos::get_attributes("/PLAIN.EXE"), 0);
  EXPECT_EQ(dos::get_attributes("/.hidden"), dos::kHidden);
  EXPECT_EQ(dos::get_attributes("/LOCKED.EXE"), dos::kReadOnly);
  EXPECT_EQ(dos::get_attributes("/SUB"), dos::kDirectory);
  EXPECT_EQ(dos::get_attributes("/MISSING.EXE"), -1);
}

TEST_F(DosFiles, ReadOnlyClearsEveryWriteBitAndClearingGivesTheOwnerWriteBack) {
  struct Case {
    mode_t before, locked, unlocked;
  } cases[] = {
      {0664, 0444, 0644},
      {0755, 0555, 0755},
      {0622, 0400, 0600},
      {04777, 04555, 04755},  // set-user-id and the other bits stay
  };
  for (const Case& c : cases) {
    std::string path = host.write_file("F.EXE", "x");
    ASSERT_EQ(::chmod(path.c_str(), c.before), 0);
    EXPECT_TRUE(dos::set_attributes("/F.EXE", dos::kReadOnly | dos::kArchive));
    EXPECT_EQ(mode_of(path), c.locked) << std::oct << c.before;
    EXPECT_EQ(dos::get_attributes("/F.EXE"), dos::kReadOnly);
    EXPECT_TRUE(dos::set_attributes("/F.EXE", 0));
    EXPECT_EQ(mode_of(path), c.unlocked) << std::oct << c.before;
    ::chmod(path.c_str(), 0644);
    ::unlink(path.c_str());
  }
}

TEST_F(DosFiles, HiddenStaysHiddenThroughSetAttributes) {
  host.write_file(".secret", "x");
  EXPECT_TRUE(dos::set_attributes("/.secret", dos::kHidden | dos::kReadOnly));
  EXPECT_EQ(dos::get_attributes("/.secret"), dos::kHidden | dos::kReadOnly);
  EXPECT_TRUE(dos::set_attributes("/.secret", dos::kHidden));
  EXPECT_EQ(dos::get_attributes("/.secret"), dos::kHidden);
}

TEST_F(DosFiles, DirectoriesAreNeverMadeReadOnly) {
  host.make_dir("SUB");
  EXPECT_FALSE(dos::set_attributes("/SUB", dos::kReadOnly));
  EXPECT_EQ(dos::get_attributes("/SUB"), dos::kDirectory);
  EXPECT_TRUE(dos::set_attributes("/SUB", dos::kDirectory));
  EXPECT_FALSE(dos::set_attributes("/MISSING", 0));
}

// The tests run as root, for whom the permission bits stop nothing: these
// refusals come from the layer itself.
TEST_F(DosFiles, ReadOnlyFileRefusesWritingUpdatingAndDeleting) {
  host.write_file("CRC.CHK", "keep");
  ASSERT_TRUE(dos::set_attributes("/CRC.CHK", dos::kReadOnly));

  EXPECT_EQ(dos::open_stream("/CRC.CHK", "wb"), nullptr);
  EXPECT_EQ(dos::open_stream("/CRC.CHK", "rb+"), nullptr);
  EXPECT_EQ(dos::open_write("/CRC.CHK"), -1);
  EXPECT_FALSE(dos::remove_file("/CRC.CHK"));
  EXPECT_EQ(host.read_file("CRC.CHK"), "keep");
  std::FILE* r = dos::open_stream("/CRC.CHK", "rb");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(read_stream(r), "keep");
  std::fclose(r);

  ASSERT_TRUE(dos::set_attributes("/CRC.CHK", 0));
  std::FILE* u = dos::open_stream("/CRC.CHK", "rb+");
  ASSERT_NE(u, nullptr);
  std::fputs("K", u);
  std::fclose(u);
  EXPECT_EQ(host.read_file("CRC.CHK"), "Keep");
  std::FILE* w = dos::open_stream("/CRC.CHK", "wb");
  ASSERT_NE(w, nullptr);
  std::fclose(w);
  EXPECT_EQ(host.read_file("CRC.CHK"), "");
  EXPECT_TRUE(dos::remove_file("/CRC.CHK"));
  EXPECT_FALSE(dos::exists("/CRC.CHK"));
}

TEST_F(DosFiles, StreamsOpenRegularFilesInTheThreeModesOnly) {
  host.write_file("A.TXT", "a");
  host.make_dir("SUB");
  ASSERT_EQ(::mkfifo(host.host("PIPE").c_str(), 0644), 0);
  for (const char* mode : {"r", "w", "a", "ab", "wb+", "rt"})
    EXPECT_EQ(dos::open_stream("/A.TXT", mode), nullptr) << mode;
  EXPECT_EQ(dos::open_stream("/SUB", "rb"), nullptr);
  EXPECT_EQ(dos::open_stream("/PIPE", "rb"), nullptr);  // refused at once, not blocking
  EXPECT_EQ(dos::open_stream("/MISSING.TXT", "rb"), nullptr);
  EXPECT_EQ(dos::open_stream("/MISSING.TXT", "rb+"), nullptr);
  EXPECT_EQ(dos::open_stream("/NODIR/NEW.TXT", "wb"), nullptr);
}

TEST_F(DosFiles, RawHandlesReadWriteAndSeek) {
  int out = dos::open_write("/DATA.BIN");
  ASSERT_GE(out, 0);
  EXPECT_EQ(dos::write(out, "0123456789", 10), 10);
  dos::close(out);

  int in = dos::open_read("/DATA.BIN");
  ASSERT_GE(in, 0);
  char buf[8] = {};
  EXPECT_EQ(dos::seek(in, 6, SEEK_SET), 6);
  EXPECT_EQ(dos::read(in, buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(dos::read(in, buf, 8), 0);
  EXPECT_EQ(dos::seek(in, -3, SEEK_END), 7);
  EXPECT_EQ(dos::seek(in, 1, SEEK_CUR), 8);
  dos::close(in);
  EXPECT_EQ(dos::read(-1, buf, 1), -1);
  EXPECT_EQ(dos::write(-1, buf, 1), -1);
}

TEST_F(DosFiles, OpenWriteTruncatesAnExistingFile) {
  host.write_file("OLD.BIN", "long old contents");
  int h = dos::open_write("/OLD.BIN");
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos::write(h, "new", 3), 3);
  dos::close(h);
  EXPECT_EQ(host.read_file("OLD.BIN"), "new");
}

TEST_F(DosFiles, RemoveDeletesFilesOnly) {
  host.write_file("SUB/A.EXE", "a");
  std::string target = host.write_file("T.EXE", "t");
  ASSERT_EQ(::symlink(target.c_str(), host.host("LINK.EXE").c_str()), 0);
  EXPECT_FALSE(dos::remove_file("/SUB"));
  EXPECT_FALSE(dos::remove_file("/MISSING.EXE"));
  EXPECT_FALSE(dos::remove_file("/sub/a.exe"));  // another name on the host
  EXPECT_TRUE(dos::remove_file("/SUB/A.EXE"));
  EXPECT_FALSE(dos::exists("/SUB/A.EXE"));
  // A link is refused: deleting it would leave the file it names in place.
  EXPECT_FALSE(dos::remove_file("/LINK.EXE"));
  EXPECT_TRUE(std::filesystem::is_symlink(host.host("LINK.EXE")));
  EXPECT_EQ(host.read_file("T.EXE"), "t");
}

// The whole file is replaced at once by a new file renamed over it: the old
// one's mode goes over, the read-only attribute as asked, and nothing stays
// beside it. A stray file or link of the new file's name is taken away, never
// followed.
TEST_F(DosFiles, ReplaceFileWritesANewFileAndRenamesItOverTheOld) {
  const std::string outside = host.write_file("OUTSIDE/victim.txt", "victim");
  struct Case {
    const char* what;
    std::function<void()> before;
    bool read_only;
    mode_t mode;  // after the replace
  } cases[] = {
      {"no old file", [] {}, true, 0444},
      {"a writable old file", [&] { ::chmod(host.write_file("F.CFG", "old").c_str(), 0640); },
       false, 0640},
      {"a read-only old file", [&] { ::chmod(host.write_file("F.CFG", "old").c_str(), 0444); },
       true, 0444},
      {"read-only asked of a writable file",
       [&] { ::chmod(host.write_file("F.CFG", "old").c_str(), 0664); }, true, 0444},
      {"a stray new file", [&] { host.write_file("F.CFG.new", "stray"); }, false, 0644},
      {"a link of the new file's name",
       [&] { ::symlink(outside.c_str(), host.host("F.CFG.new").c_str()); }, false, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const mode_t old_mask = ::umask(022);
    c.before();
    EXPECT_TRUE(dos::replace_file("/F.CFG", "new bytes", 9, c.read_only));
    ::umask(old_mask);
    EXPECT_EQ(host.read_file("F.CFG"), "new bytes");
    EXPECT_EQ(mode_of(host.host("F.CFG")), c.mode);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(host.host("F.CFG.new"))));
    EXPECT_EQ(host.read_file("OUTSIDE/victim.txt"), "victim");
    ::chmod(host.host("F.CFG").c_str(), 0644);
    ::unlink(host.host("F.CFG").c_str());
  }
}

TEST_F(DosFiles, ReplaceFileRefusesALinkADirectoryAndAMissingDirectory) {
  const std::string outside = host.write_file("OUTSIDE/victim.txt", "victim");
  ASSERT_EQ(::symlink(outside.c_str(), host.host("LINK.CFG").c_str()), 0);
  ASSERT_EQ(::symlink(host.host("OUTSIDE/none").c_str(), host.host("DANGLING.CFG").c_str()), 0);
  host.make_dir("DIR.CFG");
  for (const char* name :
       {"/LINK.CFG", "/DANGLING.CFG", "/DIR.CFG", "/NODIR/X.CFG", "D:/X.CFG", "/DIR.CFG/", ""})
    EXPECT_FALSE(dos::replace_file(name, "x", 1, true)) << name;
  EXPECT_EQ(host.read_file("OUTSIDE/victim.txt"), "victim");
  EXPECT_EQ(mode_of(outside), 0644u);
  EXPECT_FALSE(std::filesystem::exists(host.host("OUTSIDE/none")));
  EXPECT_TRUE(std::filesystem::is_symlink(host.host("LINK.CFG")));
  EXPECT_FALSE(std::filesystem::exists(host.host("LINK.CFG.new")));
}

// A name that is a link is read and updated through it, as asked; but no
// mode change, delete, create or truncate goes through a symbolic link, and
// the file it names keeps its bytes and its mode. A hard link is the file's
// own name: it is read and updated the same way.
TEST_F(DosFiles, LinksAreReadThroughButNeverChangedOrWrittenThrough) {
  const std::string target = host.write_file("OUTSIDE/T.EXE", "target");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(target.c_str(), host.host("SOFT.EXE").c_str()), 0);
  ASSERT_EQ(::link(target.c_str(), host.host("HARD.EXE").c_str()), 0);
  struct Case {
    const char* name;
    bool soft;
  } cases[] = {{"/SOFT.EXE", true}, {"/HARD.EXE", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(dos::exists(c.name));
    EXPECT_EQ(dos::get_attributes(c.name), 0);  // the file it names: writable, not hidden
    std::FILE* r = dos::open_stream(c.name, "rb");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(read_stream(r), "target");
    std::fclose(r);
    std::FILE* u = dos::open_stream(c.name, "rb+");
    ASSERT_NE(u, nullptr);
    std::fclose(u);
    if (c.soft) {
      EXPECT_EQ(dos::open_stream(c.name, "wb"), nullptr);
      EXPECT_EQ(dos::open_write(c.name), -1);
      EXPECT_FALSE(dos::replace_file(c.name, "x", 1, true));
      EXPECT_FALSE(dos::set_attributes(c.name, dos::kReadOnly));
      EXPECT_FALSE(dos::remove_file(c.name));
    }
    EXPECT_EQ(host.read_file("OUTSIDE/T.EXE"), "target");
    EXPECT_EQ(mode_of(target), 0640u);
  }
  // A hard link is a name of its own: replacing it leaves the other name's
  // file as it was.
  EXPECT_TRUE(dos::replace_file("/HARD.EXE", "new", 3, false));
  EXPECT_EQ(host.read_file("HARD.EXE"), "new");
  EXPECT_EQ(host.read_file("OUTSIDE/T.EXE"), "target");
}

TEST_F(DosFiles, CurrentDriveAndDirectoryInRootedForm) {
  EXPECT_EQ(dos::current_drive(), 'C');
  EXPECT_EQ(dos::current_directory(), "/");
  host.make_dir("DOS/UTIL");
  host.chdir("DOS/UTIL");
  EXPECT_EQ(dos::current_directory(), "/DOS/UTIL/");
  host.chdir("DOS");
  EXPECT_EQ(dos::current_directory(), "/DOS/");
  ASSERT_EQ(::chdir("/"), 0);  // outside the drive root
  EXPECT_EQ(dos::current_directory(), "/");
}

}  // namespace
