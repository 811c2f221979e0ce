// Hostile trees through the real walk, Write and Lock: links to ".", "..",
// an ancestor and nowhere, a FIFO without a writer, a socket, a device, an
// unreadable directory, files that vanish or change size under the walk,
// names no DOS name could be, and a tree 40 levels deep. Every walk ends,
// hands on each file once, writes no file but its own Archive, and leaves an
// Archive its reader reads back whole.
#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "crc/archive.h"
#include "operations/lock.h"
#include "operations/walk.h"
#include "operations/write.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "tests/support/program_reset.h"

namespace {

using Paths = std::multiset<std::string>;

// The test platform with a hook run once, at the first keyboard poll of a
// walk: the walk polls after each file, while its directory search holds the
// names it has listed but not yet handed on.
struct HookedBackend : platform::TestBackend {
  std::function<void()> at_first_poll;
  std::optional<uint16_t> next_key(bool wait, bool consume) override {
    if (!wait && at_first_poll) {
      auto hook = std::move(at_first_poll);
      at_first_poll = nullptr;
      hook();
    }
    return TestBackend::next_key(wait, consume);
  }
};

struct World {
  HookedBackend host;
  World() {
    reset_program_state();
    set_default_settings();
    main_Draw();
  }
  std::string at(const std::string& dos) const { return host.root() + dos; }
};

// Every entry under the drive root, as lstat sees it: kind, mode, size and
// the time of the last change of its bytes. The access time is left out
// (reading a file changes it).
std::map<std::string, std::string>* snapshot_into = nullptr;
size_t snapshot_root_length = 0;

int note_entry(const char* path, const struct stat* st, int, FTW*) {
  (*snapshot_into)[path + snapshot_root_length] =
      std::to_string(st->st_mode) + " " + std::to_string(st->st_size) + " " +
      std::to_string(st->st_mtim.tv_sec) + "." + std::to_string(st->st_mtim.tv_nsec);
  return 0;
}

std::map<std::string, std::string> snapshot(const World& world) {
  std::map<std::string, std::string> entries;
  snapshot_into = &entries;
  snapshot_root_length = world.host.root().size();
  nftw(world.host.root().c_str(), note_entry, 16, FTW_PHYS);
  return entries;
}

Paths visited;
void record_visit(const char* path) {
  visited.insert(path);
}

bool has_white_space(const std::string& path) {
  return path.find_first_of(" \t\n\r\v\f") != std::string::npos;
}

Paths archive_paths() {
  Paths paths;
  std::FILE* archive = archive_open_quiet("rb+");
  if (archive == nullptr) return {"(no Archive)"};
  ArchiveRecord record{};
  for (;;) {
    const bool more = archive_read_record(archive, &record);
    if (record.damaged != 0) paths.insert("(damaged)");
    if (!more) break;
    paths.insert(record.path);
  }
  std::fclose(archive);
  return paths;
}

std::string sock_at(const std::string& host_path) {
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (sock < 0 || host_path.size() >= sizeof addr.sun_path) return "no socket";
  std::memcpy(addr.sun_path, host_path.c_str(), host_path.size() + 1);
  const bool bound = ::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(sock);  // the socket file stays
  return bound ? "" : "no socket";
}

struct Row {
  const char* what;
  // Builds the tree under /TREE/ and says which files the walk hands on.
  std::function<Paths(World&)> build;
  // Files that may vanish under the walk (handed on at most once, maybe not
  // at all), and files another thread makes grow and shrink meanwhile; both
  // are left out of the check that nothing else changed.
  std::set<std::string> may_vanish = {};
  std::set<std::string> growing = {};
};

// Files that another thread deletes and makes again, over and over, while a
// walk runs: some vanish between the listing and the open of their turn.
std::set<std::string> flickering_files() {
  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) names.insert("/TREE/FLICK/F" + std::to_string(i) + ".EXE");
  return names;
}

struct Flicker {
  std::atomic<bool> stop{false};
  std::thread thread;
  explicit Flicker(const std::string& root) {
    thread = std::thread([this, root] {
      const std::set<std::string> names = flickering_files();
      while (!stop)
        for (const std::string& name : names) {
          const std::string path = root + name;
          ::unlink(path.c_str());
          const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
          if (fd >= 0) ::close(fd);
        }
    });
  }
  ~Flicker() {
    stop = true;
    thread.join();
  }
};

// While it lives, the file grows to 2 MiB and shrinks to nothing again, over
// and over, from another thread.
struct Grow {
  std::atomic<bool> stop{false};
  std::thread thread;
  explicit Grow(const std::string& host_path) {
    thread = std::thread([this, host_path] {
      const std::string block(64 * 1024, 'g');
      while (!stop) {
        const int fd = ::open(host_path.c_str(), O_WRONLY);
        if (fd < 0) return;
        for (int i = 0; i < 32 && !stop; ++i)
          if (::write(fd, block.data(), block.size()) < 0) break;
        ::ftruncate(fd, 0);
        ::close(fd);
      }
    });
  }
  ~Grow() {
    stop = true;
    thread.join();
  }
};

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"links to \".\", \"..\", an ancestor, outside and nowhere",
       [](World& w) {
         w.host.write_file("TREE/SUB/IN.EXE", "i");
         w.host.write_file("OUTSIDE/EVIL.EXE", "e");
         ::symlink(".", w.at("/TREE/DOT").c_str());
         ::symlink("..", w.at("/TREE/UP").c_str());
         ::symlink(w.at("/TREE").c_str(), w.at("/TREE/SUB/ANCESTOR").c_str());
         ::symlink(w.at("/OUTSIDE").c_str(), w.at("/TREE/OUT").c_str());
         ::symlink(w.at("/OUTSIDE/EVIL.EXE").c_str(), w.at("/TREE/EVIL.EXE").c_str());
         ::symlink("NOWHERE.EXE", w.at("/TREE/DANGLING.EXE").c_str());
         ::symlink("LOOP.EXE", w.at("/TREE/LOOP.EXE").c_str());
         return Paths{"/TREE/SUB/IN.EXE"};
       }},
      {"a FIFO without a writer, a socket and a device",
       [](World& w) {
         ::mkfifo(w.at("/TREE/PIPE.EXE").c_str(), 0644);
         EXPECT_EQ(sock_at(w.at("/TREE/SOCK.EXE")), "");
         // A device node where the machine lets us make one.
         (void)::mknod(w.at("/TREE/NULL.EXE").c_str(), S_IFCHR | 0644, makedev(1, 3));
         return Paths{};
       }},
      {"a directory without read permission",
       [](World& w) {
         w.host.write_file("TREE/CLOSED/X.EXE", "x");
         ::chmod(w.at("/TREE/CLOSED").c_str(), 0);
         // Root reads it all the same; any other user gets nothing from it.
         return geteuid() == 0 ? Paths{"/TREE/CLOSED/X.EXE"} : Paths{};
       }},
      {"files deleted between the directory search and the open",
       [](World& w) {
         for (const char* name : {"G1.EXE", "G2.EXE", "G3.EXE", "G4.EXE"})
           w.host.write_file(std::string("TREE/") + name, name);
         w.host.at_first_poll = [&w] {
           for (const char* name : {"G1.EXE", "G2.EXE", "G3.EXE", "G4.EXE"})
             ::unlink(w.at(std::string("/TREE/") + name).c_str());
         };
         return Paths{"/TREE/G1.EXE", "/TREE/G2.EXE", "/TREE/G3.EXE", "/TREE/G4.EXE"};
       },
       {"/TREE", "/TREE/G1.EXE", "/TREE/G2.EXE", "/TREE/G3.EXE", "/TREE/G4.EXE"}},
      {"files deleted and made again while the walk runs",
       [](World& w) {
         Paths handed;
         for (const std::string& name : flickering_files()) {
           w.host.write_file(name.substr(1), "f");
           handed.insert(name);
         }
         return handed;
       },
       [] {
         std::set<std::string> names = flickering_files();
         names.insert("/TREE/FLICK");
         return names;
       }()},
      {"a file growing and shrinking while its CRC is taken",
       [](World& w) {
         w.host.write_file("TREE/BIG.EXE", std::string(1 << 20, 'b'));
         return Paths{"/TREE/BIG.EXE"};
       },
       {},
       {"/TREE/BIG.EXE"}},
      {"names with blanks, line feeds, control bytes, bad UTF-8, a backslash, 255 bytes",
       [](World& w) {
         const std::string long_name = std::string(251, 'L') + ".EXE";
         for (const std::string& name :
              {std::string("MY PROG.EXE"), std::string("NEW\nLINE.EXE"),
               std::string("\x01\x1b[2J\x7f.EXE"), std::string("\xff\xfe\xc3.EXE"), long_name})
           w.host.write_file("TREE/" + name, "n");
         // The test drive's own writer would take the backslash for a separator.
         const int fd = ::open(w.at("/TREE/BACK\\SLASH.EXE").c_str(), O_WRONLY | O_CREAT, 0644);
         ::close(fd);
         return Paths{"/TREE/MY PROG.EXE", "/TREE/NEW\nLINE.EXE", "/TREE/\x01\x1b[2J\x7f.EXE",
                      "/TREE/\xff\xfe\xc3.EXE"};
       }},
      {"a tree 40 levels deep",
       [](World& w) {
         Paths handed;
         std::string dir = "TREE/";
         for (int level = 0; level < 40; ++level, dir += "D/") {
           w.host.write_file(dir + "F.EXE", "f");
           // A directory path fits 60 characters; deeper levels are skipped.
           if (dir.size() + 1 <= 60) handed.insert("/" + dir + "F.EXE");
         }
         return handed;
       }},
  };
  return table;
}

// One operation on a freshly built tree of the row; returns the files the
// walk handed on (for Write: the Archive's records read back).
using Operation = std::function<Paths(World&)>;

void check_row(const Row& row, const char* operation_name, const Operation& operation) {
  SCOPED_TRACE(std::string(row.what) + ", " + operation_name);
  World world;
  world.host.make_dir("TREE");
  world.host.write_file("TREE/PLAIN.EXE", "plain");
  Paths expected = row.build(world);
  expected.insert("/TREE/PLAIN.EXE");
  const auto before = snapshot(world);
  Paths got;
  {
    std::vector<std::unique_ptr<Grow>> growing;
    for (const std::string& path : row.growing)
      growing.push_back(std::make_unique<Grow>(world.at(path)));
    std::unique_ptr<Flicker> flicker;
    if (row.may_vanish.count("/TREE/FLICK")) flicker = std::make_unique<Flicker>(world.host.root());
    got = operation(world);
  }
  const auto after = snapshot(world);

  const std::string op = operation_name;
  // Write skips a name its reader would split; a file that vanished before
  // its turn leaves no record and nothing locked.
  if (op == "Write")
    for (auto it = expected.begin(); it != expected.end();)
      it = has_white_space(*it) ? expected.erase(it) : std::next(it);
  // Each file once at most; each that stays put exactly once.
  Paths unexpected, missing;
  for (const std::string& path : got)
    if (got.count(path) > 1 || !expected.count(path)) unexpected.insert(path);
  for (const std::string& path : expected)
    if (!got.count(path) && !row.may_vanish.count(path)) missing.insert(path);
  EXPECT_EQ(unexpected, Paths{});
  EXPECT_EQ(missing, Paths{});

  // No file changed but the Archive (Write) and the modes of the files
  // handed on (Lock); a file that vanished under the walk is gone.
  for (const auto& [path, state] : before) {
    if (row.growing.count(path) || row.may_vanish.count(path)) continue;
    auto now = after.find(path);
    ASSERT_NE(now, after.end()) << path;
    if (op == "Lock" && expected.count(path)) {
      struct stat st {};
      ASSERT_EQ(::lstat(world.at(path).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0222, 0u) << path;
      continue;
    }
    // The Archive, and the drive root that holds it, change with a Write.
    if (op == "Write" && (path == "/CRC.CHK" || path.empty())) continue;
    EXPECT_EQ(now->second, state) << path;
  }
  for (const auto& [path, state] : after)
    if (!before.count(path)) {
      EXPECT_TRUE(op == "Write" && path == "/CRC.CHK") << "made " << path;
    }
  ::chmod(world.at("/TREE/CLOSED").c_str(), 0755);  // so the test drive can be removed
}

void set_source(const char* text) {
  std::memset(settings.source_path, ' ', kNameLength);
  std::memcpy(settings.source_path, text, std::strlen(text));
}

// The regular files under the drive root that have no write bit left: what
// a Lock of files made writable has locked.
Paths* read_only_into = nullptr;
int note_read_only(const char* path, const struct stat* st, int, FTW*) {
  if (S_ISREG(st->st_mode) && (st->st_mode & 0222) == 0)
    read_only_into->insert(path + snapshot_root_length);
  return 0;
}

Paths read_only_files(const World& world) {
  Paths paths;
  read_only_into = &paths;
  snapshot_root_length = world.host.root().size();
  nftw(world.host.root().c_str(), note_read_only, 16, FTW_PHYS);
  return paths;
}

TEST(HostileTree, EveryWalkEndsHandsOnEachFileOnceAndWritesOnlyItsArchive) {
  ::alarm(120);  // a walk that blocks ends the test run, not the machine's patience
  const std::vector<std::pair<const char*, Operation>> operations = {
      {"walk",
       [](World&) {
         visited.clear();
         char path[kNameBuffer] = "/TREE/";
         walk_tree(path, record_visit);
         return visited;
       }},
      {"Write",
       [](World&) {
         set_source("/TREE/");
         write_archive();
         return archive_paths();
       }},
      {"Lock",
       [](World& w) {
         w.host.type_text("\\TREE\\\n");
         lock_button();
         return read_only_files(w);
       }},
  };
  for (const Row& row : rows())
    for (const auto& [name, operation] : operations) check_row(row, name, operation);
  ::alarm(0);
}

// As a user other than root (where the machine lets a test become one), a
// directory without read permission gives the walk nothing: it says it is
// working on it, hands on none of its files, and goes on with the rest.
TEST(HostileTree, AnUnreadableDirectoryAsAnotherUserYieldsNothingAndTheWalkGoesOn) {
  World world;
  world.host.write_file("TREE/PLAIN.EXE", "plain");
  world.host.write_file("TREE/CLOSED/X.EXE", "x");
  world.host.write_file("TREE/OPEN/Y.EXE", "y");
  ::chmod(world.host.root().c_str(), 0777);  // the other user writes the Archive here
  ::chmod(world.at("/TREE/CLOSED").c_str(), 0);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(30);
    ::close(out[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    std::string report;
    visited.clear();
    char path[kNameBuffer] = "/TREE/";
    walk_tree(path, record_visit);
    for (const std::string& p : visited) report += "walk " + p + "\n";
    set_source("/TREE/");
    write_archive();
    for (const std::string& p : archive_paths()) report += "record " + p + "\n";
    if (::write(out[1], report.data(), report.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(out[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(world.at("/TREE/CLOSED").c_str(), 0755);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "no other user to become";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(report,
            "walk /TREE/OPEN/Y.EXE\nwalk /TREE/PLAIN.EXE\n"
            "record /TREE/OPEN/Y.EXE\nrecord /TREE/PLAIN.EXE\n");
}

}  // namespace
