// KVF's command line, against a model of its rules: a word without a
// leading "/" is a switch error that goes on, a "/" with another letter than
// f ends with exit code 5, and so does /f as the last word; /f with a file
// name is one filter request and exit code 0, whatever the words after it.
// Here no Archive exists, so a request must refuse and run nothing, and
// nothing may write a file.
// Before the command line, KVF reads the first 81 bytes of kavor.cfg: the
// Source Path, the Archive name and the speed byte, each taken while it is
// whole and sound (no NUL in a name, a speed of 1 to 9), and says so first
// when one was not.
//
// Input: a byte N, then kavor.cfg of N - 1 bytes (none for 0), then the
// words of the command line, separated by NUL bytes.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "kvf/kvf.h"
#include "settings/settings.h"

namespace {

constexpr const char* kNoArgument = "\nSwitch error; use KVF /f FILENAME";
constexpr const char* kSwitchError = "\nSwitch error; use /f FILENAME";
constexpr const char* kArgumentCount = "\nArgument count incorrect";
constexpr const char* kDamaged = "\nkavor.cfg is damaged; partly read.";

// The first three items of the configuration, over their start values;
// false when one of them was not whole and sound.
struct Items {
  std::string source_path = std::string("/").append(39, ' ');
  std::string archive_name = std::string("CRC.CHK").append(33, ' ');
  int crc_speed = 5;
};

bool model_items(const std::string& file, Items& items) {
  for (std::string* name : {&items.source_path, &items.archive_name}) {
    const size_t offset = name == &items.source_path ? 0 : 40;
    if (file.size() < offset + 40 || file.substr(offset, 40).find('\0') != std::string::npos)
      return false;
    *name = file.substr(offset, 40);
  }
  if (file.size() < 81) return false;
  const int speed = static_cast<unsigned char>(file[80]);
  if (speed < 1 || speed > 9) return false;
  items.crc_speed = speed;
  return true;
}

struct Expected {
  std::string said;  // all of it, or its start before a request's own words
  int code = 0;
  bool request = false;
};

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

Expected model(const std::vector<std::string>& words) {
  Expected e;
  if (words.size() < 2) {
    e.said = kNoArgument;
    return e;
  }
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.empty() || word[0] != '/') {
      e.said += kSwitchError;
      continue;
    }
    if (word.size() < 2 || lower(word[1]) != 'f') {
      e.said += kSwitchError;
      e.code = 5;
      return e;
    }
    if (i + 1 == words.size()) {
      e.said += kArgumentCount;
      e.code = 5;
      return e;
    }
    e.request = true;
    return e;
  }
  return e;
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    names.push_back(entry.path().string());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TestBackend& host = fuzz_host();
  // Nothing may run, whatever passed: the interpreter is no program.
  setenv("COMSPEC", "/nonexistent/kvf-fuzz-interpreter", 1);
  FuzzInput in(data, size);
  const int config = in.byte();
  const std::string config_path = host.root() + "/kavor.cfg";
  std::filesystem::remove(config_path);
  Items items;
  bool sound = true;
  if (config > 0) {
    const std::string file = in.bytes(static_cast<size_t>(config - 1));
    fuzz_put_file(config_path, file);
    sound = model_items(file, items);
  }
  std::vector<std::string> words{"kvf"};
  std::string rest = in.rest();
  for (size_t at = 0; at <= rest.size() && words.size() < 24;) {
    const size_t end = std::min(rest.find('\0', at), rest.size());
    words.push_back(rest.substr(at, end - at));
    at = end + 1;
  }
  if (rest.empty()) words.pop_back();  // no words: KVF alone
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  Expected want = model(words);
  if (!sound) want.said.insert(0, kDamaged);
  const std::vector<std::string> before = files_in(host.root());
  host.console.clear();
  const int suspends = host.suspends;
  int code;
  try {
    code = kvf_main(static_cast<int>(words.size()), argv.data());
  } catch (const platform::ProgramExit& end) {
    code = end.code;
  }
  fuzz_check(code == want.code, "another exit code than the model's");
  if (!want.request) {
    if (host.console != want.said)
      fuzz_fail("said \"" + escaped(host.console) + "\", the model \"" + escaped(want.said) + "\"");
  } else {
    fuzz_check(host.console.compare(0, want.said.size(), want.said) == 0,
               "a request's words do not follow the command line's");
  }
  fuzz_check(std::string(settings.source_path, 40) == items.source_path &&
                 std::string(settings.archive_name, 40) == items.archive_name &&
                 settings.crc_speed == items.crc_speed,
             "the configuration's items are not the model's");
  fuzz_check(host.suspends == suspends, "a program was run without an Archive");
  fuzz_check(files_in(host.root()) == before, "KVF wrote a file");
  return 0;
}
