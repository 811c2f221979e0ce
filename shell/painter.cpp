/*
 * Spells text out cell by cell from left to right, and provides the one shared painter whose runs
 * go straight to the screen through screen_PutRun.
 */
#include "shell/painter.h"

#include "shell/screen.h"

void Painter::text(int col, int row, const char* text, uint8_t attribute) {
  for (; *text != '\0'; ++text, ++col) cell(col, row, static_cast<uint8_t>(*text), attribute);
}

namespace {

class ScreenPainter : public Painter {
 public:
  void run(int col, int row, int count, uint8_t ch, uint8_t attribute) override {
    screen_PutRun(col, row, count, ch, attribute);
  }
};

}  // namespace

Painter& screen_painter() {
  static ScreenPainter painter;
  return painter;
}
