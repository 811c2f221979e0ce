// The sample menu: one kit field per entry, the help line under the menu,
// arrows that wrap, and a letter or digit that chooses at once.
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "kit/kit.h"
#include "operations/operations_state.h"
#include "operations/track.h"
#include "platform/dos_files.h"
#include "platform/dos_system.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "shell/attributes.h"
#include "shell/screen.h"

namespace {

constexpr int kEntries = 18;  // " Q Quit " and 17 sample files
constexpr int kEntryWidth = 16;
constexpr int kMenuRow = 9;
constexpr int kMenuCol = 48;
constexpr int kMenuHeight = 8;
constexpr int kHelpRow = 18;
constexpr int kHelpCol = 50;
constexpr int kHelpWidth = 14;
constexpr uint8_t kEveryKind = dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kDirectory;

struct Entry {
  char text[kEntryWidth + 1];
  const char* help;
  // The whole name: the menu shows 12 columns of it, the file is opened by all.
  std::string name;
};

Entry entries[kEntries];
int entry_count = 0;
std::string chosen;

void build_entries() {
  std::snprintf(entries[0].text, sizeof entries[0].text, " Q Quit         ");
  entries[0].help = "Abort search";
  entries[0].name.clear();
  entry_count = 1;
  try {
    dos::Search search;  // its own result area, released at the end
    for (bool found = search.first("*.S?", kEveryKind); found && entry_count < kEntries;
         found = search.next()) {
      Entry& e = entries[entry_count];
      e.name = search.found().name;
      std::snprintf(e.text, sizeof e.text, "%2d %-12.12s ", entry_count, e.name.c_str());
      e.help = "Use this file";
      ++entry_count;
    }
  } catch (const std::bad_alloc&) {
    dos::console_print("\nNot enough memory...");
    dos::exit_program(5);
  }
}

// The help text of the entry that became current; the cursor stays put.
void show_help(kit::Sed* sed) {
  const bios::VideoState& video = bios::video();
  const int row = video.cursor_row;
  const int col = video.cursor_col;
  screen_PutRun(kHelpCol, kHelpRow, kHelpWidth, ' ', attr(ATTR_FIELD));
  cursor_MoveTo(kHelpRow, kHelpCol);
  screen_PutText(entries[kit::sed_GetFieldNo(sed)].help, attr(ATTR_FIELD));
  cursor_MoveTo(row, col);
}

char capital(uint8_t ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : static_cast<char>(ch);
}

bool letter_or_digit(uint8_t ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// "Q" is Quit, "1" to "9" entries 1 to 9, "0" entry 10.
void choose_by_character(kit::Sed* sed, char wanted) {
  for (int i = 0; i < kit::sed_GetFieldCount(sed); ++i) {
    const char* text = kit::field_GetMerge(sed, i);
    if (text[1] == wanted || text[0] == wanted) {
      kit::sed_GotoField(sed, i);
      kit::sed_SetExit(sed, i + 1);
      return;
    }
  }
}

void menu_key(kit::Sed* sed) {
  const uint16_t key = bios::key_wait();
  switch (key) {
    case keys::kEnter:
      kit::sed_SetExit(sed, kit::sed_GetFieldNo(sed) + 1);
      return;
    case keys::kDown:
    case keys::kRight:
      kit::sed_IncField(sed);
      return;
    case keys::kUp:
    case keys::kLeft:
      kit::sed_DecField(sed);
      return;
    case keys::kEsc:
      kit::sed_SetExit(sed, 0);
      return;
    default:
      break;
  }
  const auto ch = static_cast<uint8_t>(key & 0xFF);
  if (letter_or_digit(ch)) choose_by_character(sed, capital(ch));
}

const kit::FieldFuncs kMenuFuncs = {show_help, nullptr, menu_key, nullptr, nullptr};

}  // namespace

int run_sample_menu() {
  build_entries();
  kit::Menu* menu = kit::menu_Open();
  for (int n = 0; n < entry_count; ++n)
    kit::menu_Printf(menu, "@p[%d, 0]@f[%s]", n, entries[n].text, nullptr, &kMenuFuncs);
  kit::menu_Flush(menu);
  const kit::EditorScope editor(menu);
  kit::Sed* sed = editor.sed();
  kit::md_SetPosition(sed, kMenuRow, kMenuCol);
  kit::md_SetColors(sed, attr(ATTR_FIELD), attr(ATTR_FIELD), attr(ATTR_PLAIN));
  kit::md_SetHeight(sed, kMenuHeight);
  kit::md_Repaint(sed);
  // A remembered entry that the menu no longer has (samples were removed)
  // gives way to Quit.
  int& last = operations_state::track_choice;
  kit::sed_GotoField(sed, last < entry_count ? last : 0);
  const int result = kit::sed_Go(sed);
  if (result > 1) {
    chosen = entries[result - 1].name;
    last = result - 1;
  }
  return result;
}

const char* track_sample_name() {
  return chosen.c_str();
}

void operations_state::reset_track_menu() {
  for (Entry& e : entries) e = Entry{};
  entry_count = 0;
  chosen.clear();
}
