// The Track button: a sample file of the current directory chosen from a
// small menu, then searched for in every program file of the Source Path.
#pragma once

#include <functional>

#include "platform/dos_files.h"

void track();

// The walk's action for one file: its line, the search, the verdict or
// the alert. The sample file is open while Track walks.
void track_check_file(const char* path);
// Its three parts, for a walk that searches ahead: the line (the cells the
// path had left on it), the search of the held sample (`checked` tells the
// file it read; on `area` when given, for a thread of its own, which calls
// `on_step` where a search on the program's thread takes a step of long
// work; relative to `held` when it holds the file's directory) and the
// verdict or the alert.
constexpr int kCannotOpen = -2;
class HeldSearchArea;
int track_file_line(const char* path);
int track_search_file(const char* path, dos::FileId* checked, HeldSearchArea* area = nullptr,
                      const std::function<void()>* on_step = nullptr,
                      const dos::DirectoryHold* held = nullptr);
void track_file_verdict(const char* path, int room, int result, const dos::FileId& checked);

// The sample menu in Track's panel: up to 17 "*.S?" files of the current
// directory after " Q Quit ". Returns the chosen entry's number + 1, or 0
// for ESC; a sample entry becomes the remembered one and its file the
// chosen sample (track_sample_name).
int run_sample_menu();
const char* track_sample_name();
