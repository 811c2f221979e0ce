#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>

#include "platform/video.h"

namespace bios {
void reset_keyboard();
}

namespace platform {
namespace {
Backend* g_backend = nullptr;
}

void install(Backend* b) {
  g_backend = b;
  reset_state();
}

void reset_state() {
  bios::reset_video(g_backend != nullptr ? g_backend->startup_video_mode() : 3);
  bios::reset_keyboard();
}

void uninstall(Backend* b) {
  if (g_backend == b) install(nullptr);
}

bool has_backend() {
  return g_backend != nullptr;
}

Backend& backend() {
  if (g_backend == nullptr) {
    std::fputs("platform: no backend installed\n", stderr);
    std::abort();
  }
  return *g_backend;
}

}  // namespace platform
