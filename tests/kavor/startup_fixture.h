// A test world for the whole program: a stamped program file in the drive
// root, and a backend that keeps what each drawn frame showed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kavor/startup.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "settings/settings.h"
#include "stamp/program_stamp.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

class RecordingBackend : public platform::TestBackend {
 public:
  void present(platform::PresentReason why) override {
    TestBackend::present(why);
    frames.push_back(bios::row_text(20));  // the Quit button's row
    // Keys typed while the main loop waits, after start-up's flush.
    if (why == platform::PresentReason::kWait) {
      modes_at_wait.push_back(bios::get_video_mode());
      write_label_at_wait.push_back(picture::attrs(9, 7, 12));
      for (uint16_t key : typed_at_wait) type(key);
      typed_at_wait.clear();
    }
  }
  std::vector<std::string> frames;
  std::vector<uint16_t> typed_at_wait;
  std::vector<int> modes_at_wait;                // the video mode while the main loop waits
  std::vector<std::string> write_label_at_wait;  // the attributes of the label of Write then
};

// An image with a stamp field: some bytes, the marker, the value, more bytes.
inline std::string program_image(bool stamped) {
  uint8_t marker[kStampMarkerSize];
  stamp_marker(marker);
  std::string image =
      "\x7f"
      "ELF program text ";
  image.append(reinterpret_cast<const char*>(marker), kStampMarkerSize);
  image.append(kSha256Size, '\0');
  image += " the rest of the program";
  if (stamped) stamp_write(reinterpret_cast<uint8_t*>(image.data()), image.size());
  return image;
}

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    reset_program_state();
    set_default_settings();
    host.write_file("KAVOR.EXE", program_image(true));
  }
  ~StartupTest() override { reset_program_state(); }

  // Runs the program with these words after its name; the exit code, from
  // Quit or from an exit.
  int run(std::vector<std::string> words, const char* argv0 = "/KAVOR.EXE") {
    std::vector<std::string> storage = {argv0};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    try {
      return kavor_main(static_cast<int>(storage.size()), argv.data());
    } catch (const platform::ProgramExit& e) {
      return e.code;
    }
  }

  RecordingBackend host;
};
