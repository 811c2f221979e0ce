/*
 * Runs the text helpers on local arrays and checks both the text left behind and, where there is
 * one, the result. The path, padding and cutting helpers get a bare pointer and cannot see the
 * array's size, so the arrays here leave room to spare. args_Join takes its size from the array
 * type and can refuse a line.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(PathHelpers, TurnSeparatorsInTheFirstWordOnly) {
  struct Case {
    const char* before;
    bool to_slash;
    const char* after;
    int last;
  } cases[] = {
      {"C:\\DOS\\X.COM      ", true, "C:/DOS/X.COM      ", 11},
      {"C:/DOS/X.COM", false, "C:\\DOS\\X.COM", 11},
      {"\\DOS\\ \\KEEP\\", true, "/DOS/ \\KEEP\\", 4},
      {"                                        ", true, "                                        ",
       0},
      {"", true, "", 0},
      {"\\", true, "/", 0},
      {"/DIR/", false, "\\DIR\\", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    char text[64];
    std::strcpy(text, c.before);
    // In the third case the word ends at the blank at index 5, so the result is 4 and the later
    // backslashes stay. A result of 0 can mean an empty text or a one-character word.
    int last = c.to_slash ? path_ToSlash(text) : path_ToBackslash(text);
    EXPECT_STREQ(text, c.after);
    EXPECT_EQ(last, c.last);
  }
}

TEST(StrPadTo, FillsWithBlanksToTheWidth) {
  char text[64] = "CRC.CHK";
  str_PadTo(text, 40);
  EXPECT_EQ(std::string(text), "CRC.CHK" + std::string(33, ' '));
  char longer[64] = "ABCDEFGH";
  // Eight characters already exceed the width of 4, and padding never shortens.
  str_PadTo(longer, 4);
  EXPECT_STREQ(longer, "ABCDEFGH");
}

TEST(StrCutAtBlank, EndsTheTextAtItsFirstBlank) {
  char text[64] = "/DOS/ 2 3";
  str_CutAtBlank(text);
  EXPECT_STREQ(text, "/DOS/");
  char none[64] = "NOBLANK";
  str_CutAtBlank(none);
  EXPECT_STREQ(none, "NOBLANK");
}

TEST(ArgsJoin, EachWordFollowedByOneBlank) {
  char buffer[kCommandLineSize];
  char prog[] = "PROG.EXE", a[] = "A", b[] = "B";
  char* words[] = {prog, a, b};
  ASSERT_TRUE(args_Join(words, 3, buffer));
  EXPECT_STREQ(buffer, "PROG.EXE A B ");
}

TEST(ArgsJoin, RefusesALineLongerThanTheBufferAndWritesNothingPastIt) {
  char buffer[kCommandLineSize];
  std::string exact(64, 'x');  // 64 characters and the blank: 65 fit
  char* fits[] = {exact.data()};
  ASSERT_TRUE(args_Join(fits, 1, buffer));
  EXPECT_EQ(std::strlen(buffer), 65u);

  std::string too_long(65, 'y');
  char* over[] = {too_long.data()};
  // 65 characters and the blank need 66, one over the limit; the line joined earlier is cleared
  // even so.
  EXPECT_FALSE(args_Join(over, 1, buffer));
  EXPECT_STREQ(buffer, "");
}
