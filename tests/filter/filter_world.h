// A small world for the filter's tests on the test platform: program files
// that are shell scripts noting each run, and Archives built from their CRCs.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "crc/file_crc.h"
#include "platform/testing/test_backend.h"
#include "settings/settings.h"

namespace filter_test {

// The files, under the drive root of a test host made elsewhere.
class Files {
 public:
  explicit Files(platform::TestBackend& test_host) : host(test_host) {
    set_default_settings();
    unsetenv("COMSPEC");  // the platform's own interpreter, /bin/sh
  }

  // An executable script at `dos_path` (under the drive root) that appends a
  // line "<tag> <its arguments, each in brackets>" to the log RUNS.
  void program(const std::string& dos_path, const std::string& tag) {
    host.write_file(dos_path, "#!/bin/sh\nprintf '%s' '" + tag + "' >> '" + host.host("RUNS") +
                                  "'\nfor a in \"$@\"; do printf ' [%s]' \"$a\"; done >> '" +
                                  host.host("RUNS") + "'\necho >> '" + host.host("RUNS") + "'\n");
    ::chmod(host.host(dos_path).c_str(), 0755);
  }
  // The runs noted so far.
  std::string runs() const {
    struct stat st;
    return ::stat(host.host("RUNS").c_str(), &st) == 0 ? host.read_file("RUNS") : "";
  }

  // The sampled CRC of a file at a speed, as Write would record it.
  static uint16_t crc_of(const char* dos_path, int speed) {
    const int saved = settings.crc_speed;
    settings.crc_speed = speed;
    uint16_t crc = 0;
    file_crc(dos_path, &crc);
    settings.crc_speed = saved;
    return crc;
  }

  // Writes the Archive at `where` (under the drive root): the speed byte,
  // then one record per entry, "path crc" with the CRC in six columns. An
  // entry's CRC is the file's own (of `crc_from` when given, else of the
  // record's path) unless `crc` is set.
  struct Record {
    Record(std::string p, int c = -1, std::string from = "")
        : path(std::move(p)), crc(c), crc_from(std::move(from)) {}
    std::string path;
    int crc;
    std::string crc_from;
  };
  void archive(const std::string& where, int speed, const std::vector<Record>& records) {
    std::string bytes(1, static_cast<char>(speed));
    for (const Record& r : records) {
      const std::string from = r.crc_from.empty() ? r.path : r.crc_from;
      const unsigned crc = r.crc >= 0 ? static_cast<unsigned>(r.crc) : crc_of(from.c_str(), speed);
      char line[100];
      std::snprintf(line, sizeof line, "%s %-6u\n", r.path.c_str(), crc);
      bytes += line;
    }
    host.write_file(where, bytes);
  }

  platform::TestBackend& host;
};

struct OwnHost {
  platform::TestBackend own_host;
};

// The same with a test host of its own, made first.
class World : private OwnHost, public Files {
 public:
  World() : Files(own_host) {}
};

}  // namespace filter_test
