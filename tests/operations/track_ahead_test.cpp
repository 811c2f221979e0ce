// Track with its searches taken ahead on worker threads against Track
// searching each file in its turn: the same screen, cell for cell, the same
// keys taken by the same polls and alerts, the same files deleted and names
// printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations/operations_state.h"
#include "operations/track.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "platform/video.h"
#include "samples/sample_search.h"
#include "samples/samples_state.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "shell/message.h"
#include "shell/shell_state.h"
#include "tests/support/key_names.h"
#include "tests/support/program_reset.h"

namespace {

constexpr int kFiles = 400;
const std::string kSample = "<<the sample, 31 bytes long!>>";

std::string complemented(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(~c);
  return bytes;
}

std::string file_name(int i) {
  // Four directories, the last with a subdirectory, and a file in eleven
  // that the extension table does not take.
  const std::string dir =
      i % 4 == 3 && i % 8 == 7 ? "/TREE/D3/SUB/" : "/TREE/D" + std::to_string(i % 4) + "/";
  return dir + "F" + std::to_string(i) + (i % 11 == 4 ? ".TXT" : ".COM");
}

struct Case {
  const char* what;
  bool runs;         // the sample in runs of eight files in fifty, else one in 37
  std::string keys;  // typed ahead: the walk's polls and the alerts take them in turn
  int esc_at_poll;   // the poll that finds ESC; -1 none
  long block;        // the search's read size; 0 as the program reads
  // Files of several blocks, the sample (where a file holds it) at the end:
  // each search takes steps of long work.
  bool long_files = false;
  int esc_at_step = -1;  // the step of long work during which ESC is typed
};

struct Seen {
  bios::VideoState screen;
  size_t keys_left;
  std::vector<std::string> printed;
  std::vector<bool> files_left;
  bool aborted;
  int work_steps;
};

Seen run_track(platform::TestBackend& host, const Case& c, int workers) {
  reset_program_state();
  main_Draw();
  msg_Clear();
  host.write_file("PROG.S1", complemented(kSample));
  // Made afresh in the same order, so that both walks list it alike.
  std::filesystem::remove_all(host.host("TREE"));
  for (int i = 0; i < kFiles; ++i) {
    const bool holds = c.runs ? i % 50 >= 5 && i % 50 < 13 : i % 37 == 5;
    // With reads of `block` bytes, a sample held runs across a block's edge.
    const size_t at = c.block > 0 ? static_cast<size_t>(c.block) - 3 - i % 9 : 40 + i % 300;
    std::string bytes(at + 200, static_cast<char>('a' + i % 26));
    if (holds) bytes.replace(at, kSample.size(), kSample);
    if (c.long_files) {
      bytes.assign(static_cast<size_t>(c.block * (2 + i % 6) + i % 9), 'a');
      if (holds) bytes += kSample;
    }
    host.write_file(file_name(i).substr(1), bytes);
  }
  std::snprintf(settings.source_path, kNameLength + 1, "%-40s", "/TREE");
  operations_state::track_choice = 0;
  operations_state::crc_workers = workers;
  samples_state::read_size = c.block;
  host.printed.clear();
  host.type({keys::kDown, keys::kEnter});
  host.type_text(c.keys);
  for (int i = 0; i < 200; ++i) host.answer(kbd::key(std::string(1, "kpcc"[i % 4])));
  if (c.esc_at_poll >= 0) host.type_after_polls(c.esc_at_poll, keys::kEsc);
  if (c.esc_at_step >= 0) host.type_after_work_steps(c.esc_at_step, keys::kEsc);
  const int steps_before = host.work_steps;
  track();
  samples_state::read_size = 0;
  Seen seen{bios::video(),        host.keys_left(),
            host.printed,         {},
            shell_state::aborted, host.work_steps - steps_before};
  for (int i = 0; i < kFiles; ++i) seen.files_left.push_back(dos::exists(file_name(i).c_str()));
  while (host.keys_left() > 0) bios::key_wait();
  for (;;) {  // the answers no alert took
    try {
      bios::key_wait();
    } catch (const platform::KeyboardExhausted&) {
      break;
    }
  }
  return seen;
}

TEST(TrackAhead, SearchesAheadGiveWhatSearchesInTurnGive) {
  // Keys typed ahead: x for the polls, then the alerts' k, p and c, ESC in some.
  std::string mixed;
  for (int i = 0; i < 900; ++i) mixed += "xxkxpxcxxxcxx"[i * 7 % 13];
  std::string mixed_with_esc = mixed;
  mixed_with_esc[610] = '\x1b';
  const Case cases[] = {
      {"answers as each alert waits", false, "", -1, 0},
      {"alerts in runs", true, "", -1, 0},
      {"keys typed ahead into runs of alerts", true, mixed, -1, 0},
      {"ESC typed ahead among them", true, mixed_with_esc, -1, 0},
      {"ESC at a poll inside a run of alerts", true, "", 260, 0},
      {"ESC at the first poll", false, "", 0, 0},
      {"samples across a block's edge", true, mixed, -1, 128},
      {"samples at the end of files searched in steps", true, mixed, -1, 128, true},
      {"ESC typed during the search of an early file", true, "", -1, 128, true, 12},
      {"ESC typed during a search inside a run of alerts", true, "", -1, 128, true, 700},
  };
  platform::TestBackend host;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::array<Seen, 2> seen = {run_track(host, c, 0), run_track(host, c, -1)};
    EXPECT_EQ(seen[1].keys_left, seen[0].keys_left);
    EXPECT_EQ(seen[1].printed, seen[0].printed);
    EXPECT_EQ(seen[1].files_left, seen[0].files_left);
    EXPECT_EQ(seen[1].aborted, seen[0].aborted);
    EXPECT_EQ(seen[1].work_steps, seen[0].work_steps);
    for (int row = 0; row < bios::kRows; ++row)
      for (int col = 0; col < bios::kCols; ++col)
        EXPECT_EQ(seen[1].screen.cells[row][col], seen[0].screen.cells[row][col])
            << "at " << row << "," << col;
  }
}

// The search on a worker's own area finds what the program's thread finds.
TEST(TrackAhead, AWorkersAreaSearchesAsTheHeldSearchDoes) {
  platform::TestBackend host;
  reset_program_state();
  host.write_file("S.S1", complemented(kSample));
  host.write_file("IN.COM", std::string(5000, 'x') + kSample + "tail");
  host.write_file("OUT.COM", std::string(5000, 'x') + kSample.substr(0, 20));
  const int sample = dos::open_read("S.S1");
  ASSERT_EQ(sample_hold(sample), 0);
  ASSERT_TRUE(sample_held_whole());
  HeldSearchArea area;
  dos::FileId checked;
  for (long block : {0L, 64L, 4096L}) {
    samples_state::read_size = block;
    EXPECT_EQ(track_search_file("IN.COM", &checked, &area), 1) << block;
    EXPECT_EQ(track_search_file("OUT.COM", &checked, &area), 0) << block;
    EXPECT_EQ(track_search_file("GONE.COM", &checked, &area), kCannotOpen) << block;
  }
  samples_state::read_size = 0;
  dos::close(sample);
}

// A worker reads the file of the directory as the walk reached it, through
// the walk's hold, also once that path leads elsewhere (a link to a
// directory whose file of that name holds the sample), and tells the file
// it read for the alert's deletion.
TEST(TrackAhead, AWorkerSearchesTheFileTheWalkReached) {
  platform::TestBackend host;
  reset_program_state();
  host.write_file("S.S1", complemented(kSample));
  host.write_file("WALKED/F.COM", std::string(300, 'x'));
  host.write_file("ELSE/F.COM", "x" + kSample);
  const int sample = dos::open_read("S.S1");
  ASSERT_EQ(sample_hold(sample), 0);
  std::unique_ptr<dos::DirectoryHold> hold;
  {
    dos::Search search;
    ASSERT_TRUE(search.first("/WALKED/*.*", 0));
    hold = std::make_unique<dos::DirectoryHold>("/WALKED/F.COM");
  }
  const int walked = dos::open_read("/WALKED/F.COM");
  const dos::FileId reached = dos::file_id(walked);
  dos::close(walked);
  ASSERT_EQ(std::rename(host.host("WALKED").c_str(), host.host("MOVED").c_str()), 0);
  ASSERT_EQ(::symlink(host.host("ELSE").c_str(), host.host("WALKED").c_str()), 0);
  HeldSearchArea area;
  dos::FileId checked;
  EXPECT_EQ(track_search_file("/WALKED/F.COM", &checked, &area, nullptr, hold.get()), 0);
  EXPECT_EQ(checked, reached);
  hold.reset();
  dos::close(sample);
}

}  // namespace
