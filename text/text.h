// Text helpers for the fixed-width name settings, and the filter's command
// line. They work in place and never allocate.
#pragma once

// In the first word of the text, "\" -> "/" (or the reverse). Returns the
// index of the word's last character, 0 for an empty or blank-led text.
int path_ToSlash(char* text);
int path_ToBackslash(char* text);
// Appends blanks up to the width and ends the text there.
void str_PadTo(char* text, int width);
// Ends the text at its first blank.
void str_CutAtBlank(char* text);

constexpr int kCommandLineSize = 66;
// Joins the words, each followed by one blank, into the 66-byte buffer.
// Returns false (buffer empty) when they do not fit in 65 characters.
bool args_Join(char* const* words, int count, char (&buffer)[kCommandLineSize]);
