// The standard text field: copying between a field and its bound buffer, and
// the keys of an ordinary data-entry field.
#include <cstring>

#include "kit/kit_internal.h"
#include "platform/dos_system.h"
#include "platform/keyboard.h"

namespace kit {
namespace {

constexpr int kShortBufferExit = 5;

bool typeable(uint8_t ch) {
  return (ch >= 32 && ch <= 126) || (ch >= 160 && ch <= 254);
}

// The buffer must hold a character for every '#' of its field. Only that
// many bytes are looked at, so a buffer without a terminator is not overrun.
bool holds(const char* buffer, int count) {
  return std::memchr(buffer, '\0', static_cast<size_t>(count)) == nullptr;
}

void field_SetString(Sed* sed, int field) {
  Field& f = sed->menu->fields[field];
  if (f.buffer == nullptr || f.edit_count == 0) return;  // a field without data
  if (!holds(f.buffer, f.edit_count)) {
    dos::console_printf("Error in %s.\n", "field_SetString:  string too short");
    dos::exit_program(kShortBufferExit);
  }
  std::memcpy(f.text, f.buffer, static_cast<size_t>(f.edit_count));
}

// Exactly the field's characters go back; the buffer's terminator stays.
void field_GetString(Sed* sed, int field) {
  Field& f = sed->menu->fields[field];
  if (f.buffer == nullptr || f.edit_count == 0) return;
  std::memcpy(f.buffer, f.text, static_cast<size_t>(f.edit_count));
}

int edit_count(Sed* sed) {
  return sed->menu->fields[sed->current].edit_count;
}

// The field a page away: the nearest one at least a display's height above
// or below the current one, else the first or the last field.
int page_target(Sed* sed, bool down) {
  const Menu* m = sed->menu;
  int page = display_rows(sed) > 0 ? display_rows(sed) : 1;
  int row = m->fields[sed->current].row;
  if (down) {
    for (int i = 0; i < m->field_count; ++i)
      if (m->fields[i].row >= row + page) return i;
    return m->field_count - 1;
  }
  for (int i = m->field_count - 1; i >= 0; --i)
    if (m->fields[i].row <= row - page) return i;
  return 0;
}

}  // namespace

const FieldFuncs string_funcs = {nullptr, nullptr, string_Key, field_SetString, field_GetString};

bool sed_EditKey(Sed* sed, uint16_t key) {
  if (sed->menu->field_count == 0) return false;
  switch (key) {
    case keys::kHome:
      move_to(sed, sed->current, 0);
      return true;
    case keys::kEnd:
      move_to(sed, sed->current, edit_count(sed) - 1);
      return true;
    case keys::kDel:
      delete_at_position(sed);
      return true;
    case keys::kIns:  // the keyboard flipped its Insert state already
      return true;
    case keys::kBackspace:
      if (sed->pos > 0) {
        move_to(sed, sed->current, sed->pos - 1);
        delete_at_position(sed);
      }
      return true;
    default:
      return false;
  }
}

bool sed_PageKey(Sed* sed, uint16_t key) {
  if (sed->menu->field_count == 0) return false;
  if (key != keys::kPgUp && key != keys::kPgDn) return false;
  move_to(sed, page_target(sed, key == keys::kPgDn), 0);
  return true;
}

void string_Key(Sed* sed) {
  uint16_t key = bios::key_wait();
  if (sed_EditKey(sed, key) || sed_PageKey(sed, key)) return;
  int last = sed->menu->field_count - 1;
  switch (key) {
    case keys::kEsc:
      sed_SetExit(sed, 0);
      return;
    case keys::kEnter:
      if (sed->current == last) {
        sed_SetExit(sed, sed->current + 1);
      } else {
        sed_IncField(sed);
      }
      return;
    case keys::kUp:
      sed_DecField(sed);
      return;
    case keys::kDown:
      sed_IncField(sed);
      return;
    case keys::kLeft:
      move_back_one(sed);
      return;
    case keys::kRight:
      sed_IncChar(sed);
      return;
    default:
      break;
  }
  uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  if (!typeable(ch) || edit_count(sed) == 0) return;
  sed_PutChar(sed, ch);
  sed_IncChar(sed);
}

}  // namespace kit
