// The message window's rows (9 to 17, columns 36 to 75) as text, trailing
// blanks cut, for the tests of Sample and Track.
#pragma once

#include <string>
#include <vector>

#include "platform/video.h"

namespace window {

inline std::string row(int r, int first = 36, int last = 75) {
  std::string line;
  for (int col = first; col <= last; ++col) line += static_cast<char>(bios::peek(r, col).ch);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

inline std::vector<std::string> rows() {
  std::vector<std::string> out;
  for (int r = 9; r <= 17; ++r) out.push_back(row(r));
  return out;
}

// The last rows that hold text, as many as `count`.
inline std::vector<std::string> last_rows(size_t count) {
  std::vector<std::string> all = rows();
  while (!all.empty() && all.back().empty()) all.pop_back();
  if (all.size() > count) all.erase(all.begin(), all.end() - static_cast<long>(count));
  return all;
}

}  // namespace window
