// The configuration file kavor.cfg, every length from 0 to 200 bytes.
// Loading is checked against a model of its rule: items are taken in file
// order while each is whole and sound, and the rest keep their values; the
// speed stays 1 to 9 and the 25th entry blank. Then saving: 156 bytes, the
// file read-only and alone in its directory, and loading it back gives the
// same record.
#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "platform/dos_files.h"
#include "settings/config.h"
#include "settings/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kLongestInput = 200;

// The saved part of the settings record.
struct Record {
  std::string source_path;
  std::string archive_name;
  int crc_speed;
  std::array<std::string, kExtensionCount> extensions;
  bool operator==(const Record&) const = default;
};

// The whole buffer of a text setting, its terminator and what follows
// included: loading must leave them as they were.
std::string buffer(const char* text, size_t size) {
  return std::string(text, size);
}

Record current() {
  Record r{buffer(settings.source_path, kNameBuffer),
           buffer(settings.archive_name, kNameBuffer),
           settings.crc_speed,
           {}};
  for (int i = 0; i < kExtensionCount; ++i) r.extensions[i] = buffer(settings.extensions[i], 4);
  return r;
}

// Puts `count` bytes of the file at `offset` over the start of `text`, when
// they are all there and hold no NUL.
bool take(const std::string& file, size_t offset, size_t count, std::string& text) {
  if (offset + count > file.size()) return false;
  const std::string bytes = file.substr(offset, count);
  if (bytes.find('\0') != std::string::npos) return false;
  text.replace(0, count, bytes);
  return true;
}

// What loading `file` over the record `r` must give; true when every item
// was sound.
bool model_load(const std::string& file, Record& r) {
  bool sound = take(file, 0, 40, r.source_path) && take(file, 40, 40, r.archive_name);
  if (sound) {
    const int speed = file.size() > 80 ? static_cast<unsigned char>(file[80]) : 0;
    sound = speed >= 1 && speed <= 9;
    if (sound) r.crc_speed = speed;
  }
  for (int i = 0; sound && i < kExtensionCount - 1; ++i)
    sound = take(file, 81 + 3 * static_cast<size_t>(i), 3, r.extensions[i]);
  sound = sound && file.size() >= kConfigSize;
  r.extensions[kExtensionCount - 1].replace(0, 3, "   ");
  return sound;
}

// The record as saving stores it: "\" becomes "/" in the first word of
// each name.
Record model_saved(Record r) {
  for (std::string* name : {&r.source_path, &r.archive_name})
    for (size_t i = 0; i < kNameLength && (*name)[i] != ' '; ++i)
      if ((*name)[i] == '\\') (*name)[i] = '/';
  return r;
}

std::string file_image(const Record& r) {
  std::string image = r.source_path.substr(0, 40) + r.archive_name.substr(0, 40);
  image += static_cast<char>(r.crc_speed);
  for (const std::string& entry : r.extensions) image += entry.substr(0, 3);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kLongestInput) return -1;
  const fs::path dir = fuzz_host().root();
  const fs::path config = dir / kConfigName;
  const std::string file(reinterpret_cast<const char*>(data), size);
  fuzz_put_file(config, file);

  set_default_settings();
  Record expected = current();
  const bool sound = model_load(file, expected);
  const ConfigLoad loaded = load_configuration();
  fuzz_check(loaded == (sound ? ConfigLoad::kLoaded : ConfigLoad::kDamaged),
             "loading reports the wrong state");
  fuzz_check(current() == expected, "loading gives another record than the model");
  fuzz_check(settings.crc_speed >= 1 && settings.crc_speed <= 9, "a speed outside 1..9");

  fuzz_check(save_configuration() == 1, "saving failed");
  const Record saved = model_saved(expected);
  fuzz_check(current() == saved, "saving changed the record otherwise than the slashes");
  fuzz_check(fuzz_read_file(config) == file_image(saved), "the saved file is not the record");
  fuzz_check((dos::get_attributes(kConfigName) & dos::kReadOnly) != 0,
             "the saved file is not read-only");
  fuzz_check(std::distance(fs::directory_iterator(dir), fs::directory_iterator()) == 1,
             "saving left another file beside kavor.cfg");

  // Over other values, loading the saved file gives the record again.
  set_default_settings();
  settings.crc_speed = saved.crc_speed == 1 ? 2 : 1;
  std::memset(settings.source_path, 'x', kNameLength);
  std::memset(settings.extensions[0], 'y', 3);
  fuzz_check(load_configuration() == ConfigLoad::kLoaded, "the saved file loads as damaged");
  fuzz_check(current() == saved, "save then load gives another record");
  return 0;
}

// Every length from 0 to 200 bytes at each start, whatever the corpus
// holds: the prefixes of a sound file with a speed of 9 and bytes after it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto name = [](std::string text) {
    text.resize(kNameLength, ' ');
    return text;
  };
  Record sound{name("\\DOS\\UTIL"), name("C:\\CRC.CHK"), 9, {}};
  for (std::string& entry : sound.extensions) entry = "C* ";
  const std::string image = file_image(sound) + std::string(kLongestInput - kConfigSize, '#');
  for (size_t length = 0; length <= kLongestInput; ++length)
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(image.data()), length);
  return 0;
}
