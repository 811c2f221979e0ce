// The main screen's picture, cell by cell, in both attribute sets.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/testing/test_backend.h"
#include "settings/settings.h"
#include "shell/buttons.h"
#include "tests/support/program_reset.h"
#include "tests/support/screen_picture.h"

namespace {

// clang-format off
// The characters: the banner with the name in block letters, the notice and
// the subtitle; the Kill and Quit boxes, the flat buttons with their
// half-block shadows, the six raised buttons between the panel's
// separators, the empty message window, the band, the default hint and the
// bottom line.
const std::vector<std::string> kText = {
    "█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█▀▀█▀███▀█▀█▀███▀███▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█",
    "▀                              █▄▀  █▄█ █ █ █ █ █▄▄▀          Virus            ▀",
    "                               █ ▀▄ █ █ ▀▄▀ █▄█ █ ▀▄      Control Device        ",
    "                 Guards program and system files by their CRCs                  ",
    "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄",
    "║             ┌──────┐                    ▄▄▄▄▄▄▄▄▄▄▄▄    ▄▄▄▄▄▄▄▄▄▄▄▄         ║",
    "║             │ Kill │                     │ Sample │      │ Track  │          ║",
    "║             └──────┘                    ▀▀▀▀▀▀▀▀▀▀▀▀    ▀▀▀▀▀▀▀▀▀▀▀▀         ║",
    "║  │┌──────────┐│  │┌──────────┐│  ┌────────────────────────────────────────┐  ║",
    "║  ││  Write   ││  ││   Lock   ││  │                                        │  ║",
    "║  │└──────────┘│  │└──────────┘│  │                                        │  ║",
    "║                                  │                                        │  ║",
    "║  │┌──────────┐│  │┌──────────┐│  │                                        │  ║",
    "║  ││  Verify  ││  ││  Unlock  ││  │                                        │  ║",
    "║  │└──────────┘│  │└──────────┘│  │                                        │  ║",
    "║                                  │                                        │  ║",
    "║  │┌──────────┐│  │┌──────────┐│  │                                        │  ║",
    "║  ││  Filter  ││  ││   Help   ││  │                                        │  ║",
    "║  │└──────────┘│  │└──────────┘│  └────────────────────────────────────────┘  ║",
    "║             ┌──────┐              ▄▄▄▄▄▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄▄▄▄▄▄   ║",
    "║             │ Quit │               │ Paths  │    │ Adjust │    │  Ext.  │    ║",
    "║             └──────┘              ▀▀▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀▀▀  ▀▀▀▀▀▀▀▀▀▀▀▀   ║",
    "║≡≡≈≡≈≡≡≈≈≡≈≡≈≡≡≈≡≈≡≡≈≈≡≈≡≡≡≈≡≈≡≡≈≈≡≈≡≈≡≡≈≡≈≡≡≈≈≡≡≈≡≈≡≡≈≡≈≡≡≈≈≡≈≡≈≡≡≈≡≈≡≡≈≈≡≈≡≈║",
    "║»»»»»»»»»│ To make a selection, push the first letter of a button. │««««««««««║",
    "╚══════════════════════════════════════════════════════════════════════════════╝",
};

// Colour: the banner white on blue with the subtitle in magenta; labels blue
// on grey; shadows blue on black; the hint yellow on blue.
const std::vector<std::string> kColour = {
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBmmmmmBBBBBBBBBBBBB",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBmmmmmmmmmmmmmmBBBBBBBB",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
    "F.............gggggggg....................bbbbbbbbbbbb....bbbbbbbbbbbb.........F",
    "F............BLLLLLLLLB...................BBLLLLLLLLBB....BBLLLLLLLLBB.........F",
    "F.............gggggggg....................bbbbbbbbbbbb....bbbbbbbbbbbb.........F",
    "F..FBBBBBBBBBBBBF..FBBBBBBBBBBBBF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FBBLLLLLLLLBBF..FBBLLLLLLLLBBF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FBBBBBBBBBBBBF..FBBBBBBBBBBBBF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..................................FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FBBBBBBBBBBBBF..FBBBBBBBBBBBBF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FBBLLLLLLLLBBF..FBBLLLLLLLLBBF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FBBBBBBBBBBBBF..FBBBBBBBBBBBBF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..................................FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FBBBBBBBBBBBBF..FBBBBBBBBBBBBF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FBBLLLLLLLLBBF..FBBLLLLLLLLBBF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FBBBBBBBBBBBBF..FBBBBBBBBBBBBF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F.............gggggggg..............bbbbbbbbbbbb..bbbbbbbbbbbb..bbbbbbbbbbbb...F",
    "F............BLLLLLLLLB.............BBLLLLLLLLBB..BBLLLLLLLLBB..BBLLLLLLLLBB...F",
    "F.............gggggggg..............bbbbbbbbbbbb..bbbbbbbbbbbb..bbbbbbbbbbbb...F",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FBBBBBBBBBFyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyFBBBBBBBBBBF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
};

// Monochrome: the banner and the labels bright; the raised buttons' lines,
// the Kill and Quit labels and the hint black on grey.
const std::vector<std::string> kMono = {
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "F.............gggggggg....................gggggggggggg....gggggggggggg.........F",
    "F............ffffffffff...................ffFFFFFFFFff....ffFFFFFFFFff.........F",
    "F.............gggggggg....................gggggggggggg....gggggggggggg.........F",
    "F..FffffffffffffF..FffffffffffffF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FffFFFFFFFFffF..FffFFFFFFFFffF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FffffffffffffF..FffffffffffffF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..................................FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FffffffffffffF..FffffffffffffF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FffFFFFFFFFffF..FffFFFFFFFFffF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FffffffffffffF..FffffffffffffF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..................................FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FffffffffffffF..FffffffffffffF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FffFFFFFFFFffF..FffFFFFFFFFffF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F..FffffffffffffF..FffffffffffffF..FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF..F",
    "F.............gggggggg..............gggggggggggg..gggggggggggg..gggggggggggg...F",
    "F............ffffffffff.............ffFFFFFFFFff..ffFFFFFFFFff..ffFFFFFFFFff...F",
    "F.............gggggggg..............gggggggggggg..gggggggggggg..gggggggggggg...F",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    "FfffffffffFfffffffffffffffffffffffffffffffffffffffffffffffffffffffffFffffffffffF",
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
};
// clang-format on

struct Set {
  // Ends up in the test's name through the generator at the bottom, so it must be unique among the
  // sets and hold only letters, digits and underscores, as GoogleTest demands.
  const char* name;
  // Has to agree with the attributes below: the tests copy it to settings.mono, and nothing else
  // ties the drawn set to the expected one.
  bool mono;
  // A reference, so copies of a Set made by GoogleTest share one table. It must be bound to
  // something that lives as long as the tests, as kColour and kMono do at namespace scope; a
  // temporary vector would be gone before the first test ran.
  const std::vector<std::string>& attributes;
  // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, the
  // listing and the failure messages would show the raw bytes of the struct, mostly addresses.
  friend void PrintTo(const Set& set, std::ostream* os) { *os << set.name; }
};

// Runs each test below once for each attribute set. The characters expected are the same in both
// runs, since kText is shared; only the attribute rows differ.
class MainScreenPicture : public ::testing::TestWithParam<Set> {
 protected:
  // The member host is built before this body runs and destroyed after the destructor's body, so
  // both resets happen while a backend exists. Resetting on both sides keeps a test independent of
  // the ones before it and leaves less behind for the ones after it.
  MainScreenPicture() { reset_program_state(); }
  ~MainScreenPicture() override { reset_program_state(); }
  platform::TestBackend host;
};

// The rows from `top` to `bottom` of the picture in the set under test.
std::vector<std::string> rows(const Set& set, int top, int bottom) {
  // The combined picture alternates lines: screen row r has its characters at index 2 * r and its
  // attributes at 2 * r + 1, the form picture::shows compares with.
  const std::vector<std::string> whole = picture::combine(kText, set.attributes);
  // The end is exclusive, hence bottom + 1. Rows 5 to 24 give the indices 10 to 49, which is 40
  // strings for 20 rows. Both rows must lie within 0 to 24 with top not above bottom, or the
  // iterators leave the vector. The braces build the result from the iterator range, because
  // iterators do not convert to strings.
  return {whole.begin() + 2 * top, whole.begin() + 2 * (bottom + 1)};
}

TEST_P(MainScreenPicture, Banner) {
  // Set before main_Draw, since the drawing picks its attributes by this flag; changing it
  // afterwards would leave the cells already drawn in the other set.
  settings.mono = GetParam().mono;
  main_Draw();
  // The area is given as top, left, bottom, right, all inclusive, so this covers 5 rows of 80
  // columns. Its rows must match those passed to rows().
  EXPECT_TRUE(picture::shows(rows(GetParam(), 0, 4), {0, 0, 4, 79}));
}

// Takes up where Banner stops, at row 5. The two tests together cover all 25 rows once, and a
// failure tells whether the banner or the part below it is wrong.
TEST_P(MainScreenPicture, FramesButtonsBandHintAndBottomLine) {
  settings.mono = GetParam().mono;
  main_Draw();
  EXPECT_TRUE(picture::shows(rows(GetParam(), 5, 24), {5, 0, 24, 79}));
}

// Two tests and two sets make four runs. A further set needs its own attribute table of 25 rows,
// matching kText row for row.
INSTANTIATE_TEST_SUITE_P(BothSets, MainScreenPicture,
                         ::testing::Values(Set{"colour", false, kColour}, Set{"mono", true, kMono}),
                         [](const ::testing::TestParamInfo<Set>& param_info) {
                           // Replaces the default numeric suffix, so a run is called
                           // BothSets/MainScreenPicture.Banner/mono instead of ending in /1, and
                           // can be picked by that name in a filter.
                           return std::string(param_info.param.name);
                         });

}  // namespace
