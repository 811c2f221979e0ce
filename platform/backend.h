// The host side of the platform layer. Everything that differs between the
// real terminal and the in-memory test world sits behind this interface; the
// DOS and BIOS services of platform.h are written once on top of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why the screen is being drawn: waits, pauses and the end draw at once;
// polls, and the steps between blocks of one long piece of work (a large
// file's CRC), are throttled by the backend.
enum class PresentReason { kWait, kPause, kPoll, kWork, kEnd };

class Backend {
 public:
  virtual ~Backend() = default;

  // Host directory that is the root of drive C: ("/" for real, a temporary
  // directory in tests). Always ends without a trailing "/" unless it is "/".
  virtual std::string drive_root() const = 0;

  // The video mode the adapter is in once this backend is installed (7 on a
  // terminal without colour).
  virtual int startup_video_mode() const { return 3; }

  // Draw the virtual text screen (video.h) on the host.
  virtual void present(PresentReason why) = 0;

  // Next BIOS key code: blocks when `wait`, else returns nullopt when none is
  // waiting. A peeked key stays queued until read with consume = true.
  virtual std::optional<uint16_t> next_key(bool wait, bool consume) = 0;

  // One console keystroke (KVF and "/f" mode): a key's character byte from a
  // terminal, or one byte of a pipe; -1 at end of input.
  virtual int console_key() = 0;

  // Console text of the phases without a screen (start-up, "/f", KVF).
  virtual void console_write(std::string_view text) = 0;
  // A line for standard error, begun on a line of its own.
  virtual void error_write(std::string_view text) = 0;

  // Why the full screen cannot be shown here (no terminal to draw on, one
  // that cannot place the cursor), or empty when it can.
  virtual std::string screen_refusal() const { return {}; }

  virtual void sleep_ms(int ms) = 0;

  // Gives the terminal back before a program runs, and takes it again after.
  virtual void suspend() = 0;
  virtual void resume() = 0;

  // The printer LPT1: sends the bytes of one Print choice; false when the
  // device cannot be opened.
  virtual bool print(std::string_view bytes) = 0;

  // A file was opened for reading, by its DOS path: a test host counts the
  // reads of each file. Called from any thread.
  virtual void opened_for_reading(const char* /*dos_path*/) {}

  // A fresh file was just made beside the file it is to replace, its name
  // `name` in that file's directory: a test host may change the tree here,
  // between the fresh file's creation and its rename.
  virtual void fresh_file_made(const char* /*name*/) {}

  // Ends the process (the real backend restores the terminal first; the test
  // backend throws platform::ProgramExit).
  [[noreturn]] virtual void exit_program(int code) = 0;
};

// Thrown by test backends instead of ending the process.
struct ProgramExit {
  int code;
};

// The one backend of the process. Installing another (tests) replaces it and
// resets the platform's state.
void install(Backend* backend);
// The platform's own state back to its start: the video adapter in the
// installed backend's start-up mode, the keyboard's flags and queue, the
// search directories' handles closed, the fresh files still open dropped.
void reset_state();
// Takes `backend` out again if it is the one installed (a host that ends).
void uninstall(Backend* backend);
Backend& backend();
// False before a host is installed (a benchmark of the CRC alone, say).
bool has_backend();
// True on the thread that installed the host: the program's own, the one
// that draws and reads keys.
bool on_program_thread();

}  // namespace platform
