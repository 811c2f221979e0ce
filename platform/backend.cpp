/*
 * Keeps the one installed Backend, by a pointer that does not own it, and the thread that
 * installed it. install sets both before reset_state, which asks the new backend for its start-up
 * video mode.
 */
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/fresh_file.h"
#include "platform/keyboard.h"
#include "platform/search_directories.h"
#include "platform/video.h"

namespace platform {
namespace {
Backend* g_backend = nullptr;
std::thread::id g_program_thread;
}  // namespace

void install(Backend* b) {
  g_backend = b;
  g_program_thread = std::this_thread::get_id();
  reset_state();
}

void reset_state() {
  bios::reset_video(g_backend != nullptr ? g_backend->startup_video_mode() : 3);
  bios::reset_keyboard();
  close_search_directories();
  dos::forget_fresh_files();
}

void uninstall(Backend* b) {
  // A backend already replaced is left alone, so its late end cannot take out its successor.
  if (g_backend == b) install(nullptr);
}

bool has_backend() {
  return g_backend != nullptr;
}

bool on_program_thread() {
  return std::this_thread::get_id() == g_program_thread;
}

Backend& backend() {
  if (g_backend == nullptr) {
    std::fputs("platform: no backend installed\n", stderr);
    std::abort();
  }
  return *g_backend;
}

}  // namespace platform
