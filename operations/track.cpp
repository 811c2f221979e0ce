// Track: the chosen sample searched for in every program file of the
// Source Path, each file getting its verdict or the sample-found alert.
#include "operations/track.h"

#include <cstdio>

#include "operations/status_word.h"
#include "operations/track_ahead.h"
#include "operations/track_panel.h"
#include "operations/verify.h"
#include "operations/walk.h"
#include "platform/dos_files.h"
#include "platform/long_work.h"
#include "samples/sample_search.h"
#include "settings/settings.h"
#include "shell/glyphs.h"
#include "shell/message.h"
#include "text/text.h"

namespace {

constexpr int kSampleFound = -1;  // the alert's calling button for Track
constexpr const char* kVerb = "\nChecking : ";
constexpr char kOk[] = {' ', static_cast<char>(glyph::kRightArrows), ' ', 'O', 'K',
                        ' ', static_cast<char>(glyph::kLeftArrows),  ' ', '\0'};

int sample_handle = -1;  // open from the menu's choice to the walk's end

}  // namespace

void track_check_file(const char* path) {
  const int room = track_file_line(path);
  dos::FileId checked;
  const int result = track_search_file(path, &checked);
  track_file_verdict(path, room, result, checked);
}

int track_file_line(const char* path) {
  return print_verb_line(kVerb, path);
}

int track_search_file(const char* path, dos::FileId* checked, HeldSearchArea* area,
                      const std::function<void()>* on_step, const dos::DirectoryHold* held) {
  // The file's identity comes from the stat that the open makes anyway.
  const int file = dos::open_read(path, nullptr, checked, held);
  if (file < 0) return kCannotOpen;
  // The sample was read once when the walk began: no need to move it back.
  const int result = area != nullptr ? area->search(file, on_step) : sample_search_held(file);
  dos::close(file);
  return result;
}

void track_file_verdict(const char* path, int room, int result, const dos::FileId& checked) {
  if (result == kCannotOpen) {
    msg_Print("\nCannot open file.");
    return;
  }
  // The verdict goes over the word "Checking" also when the name went on
  // to further lines.
  if (result == 1) {
    show_status(" >>>>>>> ", path, room);
    // Keys typed during the search's last block belong to the walk too.
    platform::long_work_step();
    handle_alert(path, 0, kSampleFound, nullptr, checked);
  } else if (result < 0) {
    msg_Print("\n        ***** File error *****");
  } else {
    show_status(kOk, path, room);
  }
}

void track() {
  track_panel_open();
  hint_Show(" Use the arrow keys to select, ENTER to start search, ESC to abort. ");
  const int result = run_sample_menu();
  track_panel_close();
  if (result <= 1) {
    hint_Default();
    return;
  }
  msg_Clear();
  hint_Show(" Push ESC to abort. ");
  msg_Print("\n> Sample file : ");
  msg_Print(track_sample_name());
  sample_handle = dos::open_read(track_sample_name());
  if (sample_handle < 0) {
    msg_Print("\nCannot open sample file.");
    hint_Default();
    return;
  }
  {
    struct SampleCloser {
      ~SampleCloser() {
        dos::close(sample_handle);
        sample_handle = -1;
      }
    } closer;
    sample_hold(sample_handle);  // a failed read gives each file its error line
    str_CutAtBlank(settings.source_path);
    track_walk(settings.source_path);
    str_PadTo(settings.source_path, kNameLength);
  }
  msg_End();
  hint_Default();
}
