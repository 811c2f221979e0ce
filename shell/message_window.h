// Where the message window stands: rows 9 to 17 and columns 36 to 75 of the
// right panel, inside the frame lines of columns 35 and 76. The message
// cursor's column is the one before its next character.
#pragma once

namespace message_window {

constexpr int kTop = 9;
constexpr int kBottom = 17;
constexpr int kLeft = 36;
constexpr int kRight = 75;
constexpr int kWidth = kRight - kLeft + 1;  // characters of a whole line

}  // namespace message_window
