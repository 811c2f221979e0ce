// The in-memory platform for tests: a virtual screen only, a scripted
// keyboard, a temporary drive root, a captured console and printer, a clock
// that moves only when pauses run, and exits that throw.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace platform {

class TestBackend : public Backend {
 public:
  // Creates a fresh temporary directory as the drive root and installs itself
  // (resetting the video adapter and keyboard flags). The destructor takes
  // it out again, removes the directory and restores the process's current
  // directory.
  TestBackend();
  ~TestBackend() override;

  // --- scripting ---
  // Queue keys. Waiting on an empty queue throws KeyboardExhausted so a test
  // never hangs.
  void type(uint16_t key);
  void type(std::initializer_list<uint16_t> keys);
  // Each character as the BIOS code of its key on a US keyboard ("y" ->
  // 0x1579, "\n" -> ENTER, "\x1b" -> ESC).
  void type_text(std::string_view text);
  void type_console(std::string_view bytes);  // console_key input
  // After this many more polls of key_ready(), `key` appears (ESC during a
  // walk, say). 0 means at the next poll.
  void type_after_polls(int polls, uint16_t key);
  // After this many more steps of long work (platform::long_work_step, between
  // the blocks of a large file's CRC), `key` is typed: a key pushed while
  // that file is read. 0 means at the next step.
  void type_after_work_steps(int steps, uint16_t key);
  // Keys typed only once the program waits for a key: the user's answer to
  // what the screen shows then. Tests for a waiting key never see them.
  void answer(uint16_t key) { answers_.push_back(key); }
  size_t keys_left() const { return keys_.size(); }

  // --- what the program did ---
  std::string console;               // console_write text
  std::string errors;                // error_write text
  std::string refusal;               // what screen_refusal answers
  std::vector<std::string> printed;  // one entry per print()
  bool printer_fails = false;
  int presents = 0;
  int work_steps = 0;  // presents between the blocks of long work
  int pauses_ms = 0;
  int suspends = 0;
  // Opens for reading of each file, by its DOS path as the program gave it.
  int opens_of(const std::string& dos_path) const;
  std::map<std::string, int> opens() const;
  // Runs once, with the fresh file's name, when the next one is made
  // (fresh_file_made); it is cleared before it runs.
  std::function<void(const char* name)> on_fresh_file;

  // --- files ---
  const std::string& root() const { return root_; }
  // Host path under the drive root for a DOS-style relative path
  // ("DOS/FORMAT.COM" -> <root>/DOS/FORMAT.COM).
  std::string host(std::string_view dos_path) const;
  // Writes a file (creating directories), returns its host path.
  std::string write_file(std::string_view dos_path, std::string_view bytes);
  std::string read_file(std::string_view dos_path) const;
  void make_dir(std::string_view dos_path);
  // chdir to a directory below the root ("" is the root).
  void chdir(std::string_view dos_path);

  // --- Backend ---
  std::string drive_root() const override { return root_; }
  void present(PresentReason why) override;
  std::optional<uint16_t> next_key(bool wait, bool consume) override;
  int console_key() override;
  void console_write(std::string_view text) override { console += text; }
  void error_write(std::string_view text) override { errors += text; }
  std::string screen_refusal() const override { return refusal; }
  void sleep_ms(int ms) override { pauses_ms += ms; }
  void suspend() override { ++suspends; }
  void resume() override {}
  bool print(std::string_view bytes) override;
  void opened_for_reading(const char* dos_path) override;
  void fresh_file_made(const char* name) override {
    const std::function<void(const char*)> once = std::move(on_fresh_file);
    on_fresh_file = nullptr;
    if (once) once(name);
  }
  [[noreturn]] void exit_program(int code) override { throw ProgramExit{code}; }

 private:
  std::string root_;
  std::string old_cwd_;
  mutable std::mutex opens_mutex_;
  std::map<std::string, int> opens_;
  std::deque<uint16_t> keys_;
  std::deque<uint16_t> answers_;
  std::deque<uint8_t> console_bytes_;
  int polls_until_key_ = -1;
  uint16_t delayed_key_ = 0;
  int steps_until_key_ = -1;
  uint16_t work_key_ = 0;
};

struct KeyboardExhausted {};

}  // namespace platform
