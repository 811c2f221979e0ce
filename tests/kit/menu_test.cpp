// Templates to cells: what md_Repaint puts on the screen for each directive
// and conversion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "kit/kit.h"
#include "platform/keyboard.h"
#include "platform/testing/test_backend.h"
#include "tests/support/screen_picture.h"

namespace {

// Different from each other and from the attributes the templates set, so a cell's attribute tells
// where it came from.
constexpr uint8_t kRegular = 0x1E;
constexpr uint8_t kField = 0x30;
constexpr uint8_t kCurrent = 0x4F;

// Gives a test its own host and a helper that paints a menu once. The painted cells stay on the
// screen after the menu is closed, which is why the tests can read them when show has returned.
class MenuTest : public ::testing::Test {
 protected:
  // Shows the menu at (row, col) with the fixture's colours; keeps nothing open.
  void show(const std::function<void(kit::Menu*)>& fill, int row = 0, int col = 0) {
    kit::Menu* m = kit::menu_Open();
    // Templates have to be in the menu before the editor object is opened on it and painted.
    fill(m);
    kit::menu_Flush(m);
    kit::Sed* s = kit::sed_Open(m);
    kit::md_SetPosition(s, row, col);
    kit::md_SetColors(s, kRegular, kField, kCurrent);
    kit::md_Repaint(s);
    kit::menu_Close(m);
    kit::sed_Close(s);
  }

  // gtest builds a new fixture for each test, so the screen and the key queue start afresh; calls
  // of show within one test share them.
  platform::TestBackend tb;
};

TEST_F(MenuTest, PositionDirectivePlacesTextRelativeToTheDisplay) {
  // The directive counts from the display's corner: row 3 + 2 = 5 and column 4 + 5 = 9, so the
  // five letters take columns 9 to 13.
  show([](kit::Menu* m) { kit::menu_Printf(m, "@p[2, 5]Hello"); }, 3, 4);
  EXPECT_EQ(picture::bytes(5, 9, 13), "Hello");
  EXPECT_EQ(picture::attr_values(5, 9, 13), picture::attr_run(5, kRegular));
}

TEST_F(MenuTest, PositionNumbersMayComeFromConversions) {
  show([](kit::Menu* m) {
    // Conversions inside the directive take their arguments first, from left to right. For row 2
    // the arguments 2, 4, 2 put a "2" at row 2, column 4.
    for (int row = 0; row < 3; ++row) kit::menu_Printf(m, "@p[%d, %d]%d", row, row * 2, row);
  });
  EXPECT_EQ(picture::bytes(0, 0, 0), "0");
  EXPECT_EQ(picture::bytes(1, 2, 2), "1");
  EXPECT_EQ(picture::bytes(2, 4, 4), "2");
}

TEST_F(MenuTest, AttributeStaysInForceForLaterTemplates) {
  show([](kit::Menu* m) {
    kit::menu_Printf(m, "@p[0, 0]ab");                       // no attribute yet: regular
    kit::menu_Printf(m, "@p[1, 0]@c[%c]cd", 0x0F);           // from an argument
    kit::menu_Printf(m, "@p[2, 0]ef");                       // still 0x0F
    // The "]" is no hex digit, so it ends the \x07 escape and the compiler stores a single byte.
    kit::menu_Printf(m, "@p[3, 0]@c[\x07]gh@c[%c]i", 0x70);  // a literal byte, then another
    kit::menu_Printf(m, "@p[4, 0]@c[%c]j", 0);               // 0 is a byte like any other
  });
  // Row 0 was added before the first attribute directive, so it keeps the editor's regular colour
  // although later templates set another.
  EXPECT_EQ(picture::attr_values(0, 0, 1), picture::attr_run(2, kRegular));
  EXPECT_EQ(picture::attr_values(1, 0, 1), picture::attr_run(2, 0x0F));
  EXPECT_EQ(picture::attr_values(2, 0, 1), picture::attr_run(2, 0x0F));
  EXPECT_EQ(picture::attr_values(3, 0, 2), (std::vector<uint8_t>{0x07, 0x07, 0x70}));
  EXPECT_EQ(picture::attr_values(4, 0, 0), picture::attr_run(1, 0x00));
  EXPECT_EQ(picture::bytes(3, 0, 2), "ghi");
}

TEST_F(MenuTest, UnwrittenCellsAreBlankOnBlackAndNothingOutsideIsTouched) {
  // Marks the whole screen, so a blank painted by the menu can be told from a cell that was not
  // touched.
  picture::fill('x', 0x44);
  // The furthest texts set the size: the C gives three rows and the B four columns, so the menu
  // covers rows 5 to 7 and columns 10 to 13.
  show([](kit::Menu* m) { kit::menu_Printf(m, "@p[0, 0]A@p[0, 3]B@p[2, 1]C"); }, 5, 10);
  EXPECT_EQ(picture::bytes(5, 10, 13), "A  B");
  // The gap between the letters belongs to the menu and is painted, but with attribute 0, not with
  // the regular colour.
  EXPECT_EQ(picture::attr_values(5, 10, 13), (std::vector<uint8_t>{kRegular, 0, 0, kRegular}));
  EXPECT_EQ(picture::bytes(6, 10, 13), "    ");
  EXPECT_EQ(picture::attr_values(6, 10, 13), picture::attr_run(4, 0));
  EXPECT_EQ(picture::bytes(7, 10, 13), " C  ");
  // The menu is 3 rows by 4 columns: the cells around it keep their marks.
  EXPECT_EQ(picture::bytes(5, 9, 9), "x");
  EXPECT_EQ(picture::bytes(5, 14, 14), "x");
  EXPECT_EQ(picture::bytes(8, 10, 13), "xxxx");
}

TEST_F(MenuTest, FieldShowsItsFixedCharactersAndBlankCells) {
  char a[] = "1234";
  char b[] = "x";
  show([&](kit::Menu* m) {
    kit::menu_Printf(m, "@p[0, 0]N:@f[(##)-##]!", a, &kit::string_funcs);
    // The pattern comes from the first argument, ahead of the buffer and the functions. One
    // character of buffer is enough, because "<" and ">" are fixed and only the '#' takes text.
    kit::menu_Printf(m, "@p[1, 2]@f[%s]", "<#>", b, &kit::string_funcs);
  });
  // Before the editor runs the fields hold blanks; the fixed characters show.
  EXPECT_EQ(picture::bytes(0, 0, 9), "N:(  )-  !");
  // The first field has the current colour before the editor has run, and its fixed characters are
  // coloured with it. The label and the "!" around it keep the regular colour.
  EXPECT_EQ(picture::attr_values(0, 0, 9),
            (std::vector<uint8_t>{kRegular, kRegular, kCurrent, kCurrent, kCurrent, kCurrent,
                                  kCurrent, kCurrent, kCurrent, kRegular}));
  EXPECT_EQ(picture::bytes(1, 2, 4), "< >");
  EXPECT_EQ(picture::attr_values(1, 2, 4), picture::attr_run(3, kField));
}

// Unlike a menu with plain text, this one does not blank the cells it leaves unwritten: the marks
// in row 0 and on both sides of the field stay.
TEST_F(MenuTest, FieldOnlyMenuPaintsOnlyItsFields) {
  picture::fill('x', 0x44);
  char a[] = "ab";
  show([&](kit::Menu* m) { kit::menu_Printf(m, "@p[1, 3]@f[##]", a, &kit::string_funcs); });
  EXPECT_EQ(picture::bytes(1, 2, 5), "x  x");
  EXPECT_EQ(picture::bytes(0, 0, 5), "xxxxxx");
}

TEST_F(MenuTest, MenuIsCutAtTheEightiethColumn) {
  std::string wide(90, 'w');
  show([&](kit::Menu* m) { kit::menu_Printf(m, "@p[0, 75]%s", wide.c_str()); }, 0, 0);
  // The text starts at column 75, so 5 of the 90 letters fit and the rest are dropped.
  EXPECT_EQ(picture::bytes(0, 75, 79), "wwwww");
  EXPECT_EQ(picture::bytes(1, 0, 9), std::string(10, ' '));  // nothing wrapped
}

// One template call and the cells it must give from column 0 on; shared by the two tests below.
struct ConversionCase {
  const char* name;
  // A std::function, so that a row can capture a local such as long_text.
  std::function<void(kit::Menu*)> print;
  std::string expected;
};

// Formats through the C library, for the rows whose exact text, such as the number of exponent
// digits, is the library's choice.
std::string c_format(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// Several conversions in one template show that each takes the next argument with the right type:
// a wrong step through the list would spoil what follows it.
TEST_F(MenuTest, EachConversionTakesItsArgumentInOrder) {
  const ConversionCase cases[] = {
      {"c", [](kit::Menu* m) { kit::menu_Printf(m, "%c%c", 'A', 0xDA); }, "A\xDA"},
      {"d", [](kit::Menu* m) { kit::menu_Printf(m, "%d|%3d|%-3d|", -42, 7, 7); }, "-42|  7|7  |"},
      {"u o x X", [](kit::Menu* m) { kit::menu_Printf(m, "%u %o %x %X", 42u, 8u, 255u, 255u); },
       "42 10 ff FF"},
      {"s", [](kit::Menu* m) { kit::menu_Printf(m, "%2d %-12s |%s", 3, "AB.S1", "z"); },
       " 3 AB.S1        |z"},
      {"e E", [](kit::Menu* m) { kit::menu_Printf(m, "%e %E", 1.5, 1.5); },
       c_format("%e", 1.5) + " " + c_format("%E", 1.5)},
      {"f g G", [](kit::Menu* m) { kit::menu_Printf(m, "%.2f %g %G", 3.14159, 0.5, 1e20); },
       "3.14 0.5 1E+20"},
      {"%", [](kit::Menu* m) { kit::menu_Printf(m, "100%%"); }, "100%"},
      {"star width", [](kit::Menu* m) { kit::menu_Printf(m, "[%*d]", 4, 9); }, "[   9]"},
      {"not a conversion", [](kit::Menu* m) { kit::menu_Printf(m, "5%y"); }, "5%y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show([&](kit::Menu* m) {
      // Sets the position in a template of its own, so the one under test holds nothing but the
      // conversions.
      kit::menu_Printf(m, "@p[0, 0]");
      c.print(m);
    });
    // The last column is inclusive, hence the size less 1; an expected text must therefore not be
    // empty.
    EXPECT_EQ(picture::bytes(0, 0, static_cast<int>(c.expected.size()) - 1), c.expected);
  }
}

// Odd and hostile templates: whatever they hold, nothing is written outside
// the menu, program data is never read as a template, and a broken directive
// is shown as plain text without taking arguments.
TEST_F(MenuTest, OddTemplatesAndHostileDataStayPlainCells) {
  // Longer than both the precision of 300 and the 80 columns, so the cut comes from the menu's
  // edge and not from the end of the text.
  const std::string long_text(400, 'L');
  // In the pattern "#%s#" the "%s" comes from data, so it is two fixed characters between two
  // blank cells, " %s ". Its buffer may be null because the editor does not run. The star width
  // -2147483647 - 1 is the smallest int: it asks for left justification, but its positive
  // counterpart does not fit an int. The text with a zero byte is built with an explicit length,
  // as it would otherwise end after the "a".
  const ConversionCase cases[] = {
      {"unterminated position", [](kit::Menu* m) { kit::menu_Printf(m, "@p[3, 4"); }, "@p[3, 4"},
      {"unterminated field takes no arguments",
       [](kit::Menu* m) { kit::menu_Printf(m, "@f[##%d", 7); }, "@f[##7"},
      {"%n writes nothing", [](kit::Menu* m) { kit::menu_Printf(m, "a%nb"); }, "a%nb"},
      {"positional argument", [](kit::Menu* m) { kit::menu_Printf(m, "%1$d", 5); }, "%1$d"},
      {"data holding directives and conversions",
       [](kit::Menu* m) { kit::menu_Printf(m, "%s|", "@c[A]%d@p[5, 5]@f[#]"); },
       "@c[A]%d@p[5, 5]@f[#]|"},
      {"pattern from data holding a conversion",
       [](kit::Menu* m) { kit::menu_Printf(m, "@f[%s]", "#%s#", nullptr, &kit::string_funcs); },
       " %s "},
      {"huge precision is cut at the menu's edge",
       [&](kit::Menu* m) { kit::menu_Printf(m, "%.300s", long_text.c_str()); },
       std::string(80, 'L')},
      {"huge width", [](kit::Menu* m) { kit::menu_Printf(m, "%-100000d|", 5); },
       "5" + std::string(79, ' ')},
      {"negative star width is left-justified",
       [](kit::Menu* m) { kit::menu_Printf(m, "%*d|", -2147483647 - 1, 5); },
       "5" + std::string(79, ' ')},
      {"a position that is no number is ignored",
       [](kit::Menu* m) { kit::menu_Printf(m, "ab@p[x, 2]c@p[1]d"); }, "abcd"},
      {"%c of 0 is one cell", [](kit::Menu* m) { kit::menu_Printf(m, "a%cb", 0); },
       std::string("a\0b", 3)},
      {"a null text is empty", [](kit::Menu* m) { kit::menu_Printf(m, "[%s]", nullptr); }, "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    show([&](kit::Menu* m) {
      kit::menu_Printf(m, "@p[0, 0]");
      c.print(m);
    });
    EXPECT_EQ(picture::bytes(0, 0, static_cast<int>(c.expected.size()) - 1), c.expected);
    // These are one-row menus, so row 1 must remain blank through all of them; text that wrapped
    // past column 79 would land there.
    EXPECT_EQ(picture::bytes(1, 0, 79), std::string(80, ' '));  // nothing spilled onto the next row
  }
}

TEST_F(MenuTest, FieldPatternAndPositionConversionsComeBeforeTheFieldArguments) {
  char buffer[] = "HELLO";
  kit::Menu* m = kit::menu_Open();
  // Arguments go in template order: 1 and 2 for the position, "#####" for the pattern, then the
  // field's buffer and functions, and last the attribute. Taking the buffer before the pattern
  // would mix up the two pointers.
  kit::menu_Printf(m, "@p[%d, %d]@f[%s]@c[%c]>", 1, 2, "#####", buffer, &kit::string_funcs, 0x0F);
  kit::menu_Flush(m);
  kit::Sed* s = kit::sed_Open(m);
  kit::md_SetColors(s, kRegular, kField, kCurrent);
  kit::md_Repaint(s);
  // The field starts at column 2 and is five cells wide, so the text after it begins at column 7.
  EXPECT_EQ(picture::bytes(1, 7, 7), ">");
  EXPECT_EQ(picture::attr_values(1, 7, 7), picture::attr_run(1, 0x0F));
  tb.type(keys::kEsc);
  EXPECT_EQ(kit::sed_Go(s), 0);
  EXPECT_EQ(picture::bytes(1, 2, 6), "HELLO");
  // The field's own text must match the screen after the editor has run.
  EXPECT_STREQ(kit::field_GetMerge(s, 0), "HELLO");
  kit::menu_Close(m);
  kit::sed_Close(s);
}

TEST_F(MenuTest, MenuWithoutFieldsReturnsAtOnce) {
  kit::Menu* m = kit::menu_Open();
  kit::menu_Printf(m, "@p[0, 0]@c[%c]KAVOR", 0x1F);
  kit::menu_Flush(m);
  kit::Sed* s = kit::sed_Open(m);
  kit::md_SetPosition(s, 0, 0);
  kit::md_SetColors(s, 0x07, 0x07, 0x70);
  kit::md_Repaint(s);
  // -1 keeps "nothing to edit" apart from the 0 of ESC. An attempt to read a key would throw,
  // since none was queued.
  EXPECT_EQ(kit::sed_Go(s), -1);  // no key is read: the queue is empty
  kit::menu_Close(m);
  kit::sed_Close(s);
  EXPECT_EQ(picture::bytes(0, 0, 4), "KAVOR");  // the picture stays
  EXPECT_EQ(picture::attr_values(0, 0, 4), picture::attr_run(5, 0x1F));
}

}  // namespace

namespace {

// A one-line name box as the program builds it: the first part of row 0 in
// the editor's regular colour, the rest in fixed attributes, a 40-cell field.
TEST(MenuPicture, NameBoxCellByCell) {
  platform::TestBackend tb;
  // 40 cells and a terminator.
  char name[41];
  std::memset(name, ' ', 40);
  // Copies 13 characters without the terminator, so the spaces behind them stay part of the text.
  // A zero byte there would make the buffer shorter than its field, which stops the editor.
  std::memcpy(name, "C:\\UTIL\\X.COM", 13);
  name[40] = '\0';
  const std::string line12(12, '\xC4');
  const std::string line40(40, '\xC4');
  kit::Menu* m = kit::menu_Open();
  // A space, 12 line characters and a space fill columns 0 to 13. The next template starts at 16,
  // so columns 14 and 15 are not written.
  kit::menu_Printf(m, "@p[0, 0] %s ", line12.c_str());
  // The attribute set here stays in force for row 1 as well, which has no directive of its own.
  // The text takes 43 cells, columns 16 to 58, and so sets the menu's width.
  kit::menu_Printf(m, "@p[0, 16]@c[%c]\xDA%s\xBF ", 0x0F, line40.c_str());
  kit::menu_Printf(m, "@p[1, 0] Program Name : \xB3");
  // The label and its bar take columns 0 to 16, the field 17 to 56, and the closing bar follows at
  // 57. Changing the label's length means moving both positions.
  kit::menu_Printf(m, "@p[1, 17]@f[########################################]", name,
                   &kit::string_funcs);
  kit::menu_Printf(m, "@p[1, 57]\xB3");
  kit::menu_Printf(m, "@p[2, 0]@c[%c] %s ", 0x07, line12.c_str());
  kit::menu_Printf(m, "@p[2, 16]@c[%c]\xC0%s\xD9 ", 0x0F, line40.c_str());
  kit::menu_Flush(m);
  kit::Sed* s = kit::sed_Open(m);
  kit::md_SetPosition(s, 16, 19);
  kit::md_SetColors(s, 0x0B, 0x0B, 0x70);
  kit::md_Repaint(s);
  tb.type(keys::kEnter);
  EXPECT_EQ(kit::sed_Go(s), 1);
  kit::menu_Close(m);
  kit::sed_Close(s);

  // A stretch of neighbouring cells in one row that share an attribute.
  struct Run {
    int row, col;
    std::string text;
    uint8_t attr;
  };
  // Screen positions are the menu's plus row 16 and column 19: the field's column 17 becomes 36,
  // the bar at 57 becomes 76. The field is expected in the current colour, which it keeps after
  // the editor has ended.
  const Run runs[] = {
      {16, 19, " " + line12 + " ", 0x0B},  // no attribute directive yet
      {16, 33, "  ", 0x00},                // never written: blank on black
      {16, 35, "\xDA" + line40 + "\xBF ", 0x0F},
      {17, 19, " Program Name : \xB3", 0x0F},
      {17, 36, std::string(name, 40), 0x70},
      {17, 76, "\xB3", 0x0F},
      {17, 77, " ", 0x00},  // the menu ends at column 77
      {18, 19, " " + line12 + " ", 0x07},
      {18, 35, "\xC0" + line40 + "\xD9 ", 0x0F},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE("row " + std::to_string(r.row) + " col " + std::to_string(r.col));
    int n = static_cast<int>(r.text.size());
    EXPECT_EQ(picture::bytes(r.row, r.col, r.col + n - 1), r.text);
    EXPECT_EQ(picture::attr_values(r.row, r.col, r.col + n - 1), picture::attr_run(n, r.attr));
  }
  // ENTER copied the unchanged field back, so the name must still be there.
  EXPECT_EQ(std::string(name, 13), "C:\\UTIL\\X.COM");
}

TEST(MenuPicture, FieldEndingInTheLastColumnKeepsEveryCell) {
  platform::TestBackend tb;
  char text[41];
  std::memset(text, '-', 40);
  text[40] = '\0';
  kit::Menu* m = kit::menu_Open();
  // The pattern is a temporary string that is gone when this statement ends, so the kit has to
  // take it in during the call. The text buffer is different: the editor writes to it later, and
  // it must outlive the run.
  kit::menu_Printf(m, "@p[0, 40]@f[%s]", std::string(40, '#').c_str(), text, &kit::string_funcs);
  kit::Sed* s = kit::sed_Open(m);
  kit::md_SetPosition(s, 24, 0);
  kit::md_Repaint(s);
  tb.type(keys::kEnd);
  // Stops the editor at its wait after End, to read the cursor on the last cell: 40 + 40 - 1 = 79.
  // The same editor is then started again.
  EXPECT_THROW(kit::sed_Go(s), platform::KeyboardExhausted);
  EXPECT_EQ(bios::video().cursor_row, 24);
  EXPECT_EQ(bios::video().cursor_col, 79);
  // End is sent again, so the "z" lands in the last cell wherever the second run begins.
  tb.type(keys::kEnd);
  tb.type_text("z");
  tb.type(keys::kEsc);
  EXPECT_EQ(kit::sed_Go(s), 0);
  EXPECT_EQ(picture::bytes(24, 40, 79), std::string(39, '-') + "z");
  EXPECT_EQ(bios::video().cursor_col, 40);  // typing past the end: the field's start again
  EXPECT_EQ(std::string(text), std::string(39, '-') + "z");
  kit::menu_Close(m);
  kit::sed_Close(s);
}

TEST(MenuPicture, FieldIsCutAtTheMenusEdge) {
  platform::TestBackend tb;
  char text[] = "ABCDE";
  kit::Menu* m = kit::menu_Open();
  // Columns 78 and 79 are all that is left of the row, so the field has two cells instead of five.
  kit::menu_Printf(m, "@p[0, 78]@f[#####]", text, &kit::string_funcs);
  kit::Sed* s = kit::sed_Open(m);
  kit::md_Repaint(s);
  tb.type_text("xyz");  // the third character wraps to the field's start
  tb.type(keys::kEsc);
  EXPECT_EQ(kit::sed_Go(s), 0);
  // "x" and "y" fill the two cells and "z" replaces the "x". The buffer's C, D and E had no cells
  // and stay as they were.
  EXPECT_STREQ(text, "zyCDE");  // two cells were left, and only they come back
  EXPECT_EQ(picture::bytes(0, 78, 79), "zy");
  kit::menu_Close(m);
  kit::sed_Close(s);
}

}  // namespace
