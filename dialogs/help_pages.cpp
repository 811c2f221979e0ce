// The help pages. Each string begins with its line breaks; "\a" is the
// bullet mark, code 7, which the video font shows as a small dot.
#include "dialogs/help_pages.h"

#include <iterator>

namespace {

// A page is a run of strings that carry their own line breaks, so the layout lives entirely in the
// text: one "\n" starts a line, and "\n\n" leaves a blank one before a paragraph. No line in these
// pages is longer than 39 characters, bullet included, and no page has more than nine line breaks;
// the box edges at columns 35 and 76 leave 40 columns between them.
constexpr const char* kGeneral[] = {
    "\n        - KAVOR Help System -",        "\n\n\aPush the first letter of any button",
    "\nto obtain a short description of the", "\nsettings and functions.",
    "\n\n\aPush ESCAPE to exit help.",
};

constexpr const char* kQuit[] = {
    "\n            - Quit button -",
    "\n\n\aExits KAVOR.",
};

constexpr const char* kKill[] = {
    "\n           - Kill button -",
    "\n\n\aDeletes the contaminated file.",
    "\n\n\aThis function is available in Track",
    "\nand Verify modes, and only if KAVOR",
    "\ndetects an infection.",
};

constexpr const char* kWrite[] = {
    "\n           - Write button -",
    "\n\aWrites the CRC for all the files of",
    "\nthe Source Path into the Archive file.",
    "\n\aTo enter the Source Path and the",
    "\nArchive name, use the Paths button.",
    "\n\aTo set the CRC speed and accuracy, use",
    "\nthe Adjust button.",
    "\n\aTo select the extensions of the files,",
    "\nuse the Exts button.",
};

// Shared by the Lock and the Unlock page.
constexpr const char* kAttributeByte = "\nby changing the attribute byte to";
// Ends in the middle of a sentence: the string after it must begin with "locked," or "unlocked,",
// as the two pages do.
constexpr const char* kTypeTheName = "\n\n\aType the full name of the file to be";
// The doubled backslash is a C++ escape, so one backslash is shown.
constexpr const char* kReverseSlash = "\nfollowed by a reverse slash (\\).";

constexpr const char* kLock[] = {
    "\n            - Lock button -",
    "\n\n\aWrite-protects a file or a directory",
    kAttributeByte,
    "\nRead-Only.",
    kTypeTheName,
    "\nlocked, or enter the directory name",
    kReverseSlash,
};

constexpr const char* kVerify[] = {
    "\n           - Verify button -",
    "\n\n\aCompares the actual CRCs with the",
    "\nones stored into the Archive file.",
    "\n\n\aAlerts the user in case of viral",
    "\nattack.",
    "\n\aIn such a case, allows the user to",
    "\nchoose the best strategy.",
};

constexpr const char* kUnlock[] = {
    "\n           - Unlock button -",
    "\n\n\aUnprotects a file or a directory",
    kAttributeByte,
    "\nNon-Read-Only.",
    kTypeTheName,
    "\nunlocked, or enter the directory name",
    kReverseSlash,
};

// The warning about the Archive matters: filter_check refuses a program that has no matching
// record there, even if the file itself is unchanged.
constexpr const char* kFilter[] = {
    "\n           - Filter button -",   "\n\n\aLoads and executes a program after",
    "\nthe CRC has been checked.",      "\n\n\aThe CRC must have been previously",
    "\nwritten into the Archive.",      "\n\aType the full path and name of the",
    "\nfile, including the extension.",
};

constexpr const char* kPaths[] = {
    "\n           - Paths button -",
    "\n\aSets the Source Path and the Archive",
    "\nname.",
    "\n\aSaves the parameters into a",
    "\nconfiguration file, if required.",
    "\n\aThe Source Path is used by the Write",
    "\nand Track functions.",
    "\n\aThe Archive name is used by the Write,",
    "\nVerify and Filter functions.",
};

// The rule taught here is one byte checked out of every n: 1 reads all of them, 2 skips one of
// two, 9 skips eight of nine. A higher number trades accuracy for speed.
constexpr const char* kAdjust[] = {
    "\n          - Adjust button -",
    "\n\n\aSets the CRC speed and accuracy.",
    "\n\aChoose 1 so that each byte of the file",
    "\nis included into the check.",
    "\n\aChoose 2 in order to check 1 byte out",
    "\nof two.",
    "\n\a9 is the fastest speed because 8 bytes",
    "\nare jumped out of 9.",
};

constexpr const char* kExtensions[] = {
    "\n         - Extensions button -",
    "\n\n\aSets the extensions.",
    "\n\n\aYou may enter up to 24 different",
    "\nextensions that will be used to select",
    "\nthe files.",
    "\n\n\aYou may use wildcards (*,?).",
};

constexpr const char* kSample[] = {
    "\n           - Sample button -",
    "\n\n\aExtracts one or two virus samples from",
    "\na contaminated file, using a clean copy",
    "\nof the file as reference.",
    "\n\n\aThe user provides the paths and names",
    "\nof the files that will be compared and",
    "\nanalysed.",
};

constexpr const char* kTrack[] = {
    "\n            - Track button -",
    "\n\aPresents a menu listing the available",
    "\nsamples (see the Sample button).",
    "\n\aSearches the Source Path, looking",
    "\nfor a file infected by the selected",
    "\nsample.",
    "\n\aEnter the Source Path with the Paths",
    "\nbutton and the files extensions with",
    "\nthe Exts button.",
};

// Taking the array by reference lets the compiler deduce N, so a page's count follows its strings
// when lines are added or removed: kQuit gives 2, kGeneral 5.
template <size_t N>
constexpr HelpPage page(uint16_t upper, uint16_t lower, HelpButton button, int index,
                        const char* const (&strings)[N]) {
  // Only a pointer to the strings is stored, so the array must outlive the page; those above have
  // static storage.
  return {upper, lower, button, index, strings, static_cast<int>(N)};
}

// The high byte of a code is the scan code and the low byte the ASCII letter: 0x2348 is scan code
// 0x23 with "H", and 0x2368 the same key with "h". Each letter may appear once, since the first
// match wins. The index counts within its button group, so Unlock is panel button 4, as in the
// slide.
constexpr HelpPage kPages[] = {
    page(0x2348, 0x2368, HelpButton::kNone, 0, kGeneral),
    page(0x1051, 0x1071, HelpButton::kNone, 0, kQuit),
    page(0x254B, 0x256B, HelpButton::kKill, 0, kKill),
    page(0x1157, 0x1177, HelpButton::kPanel, 1, kWrite),
    page(0x264C, 0x266C, HelpButton::kPanel, 2, kLock),
    page(0x2F56, 0x2F76, HelpButton::kPanel, 3, kVerify),
    page(0x1655, 0x1675, HelpButton::kPanel, 4, kUnlock),
    page(0x2146, 0x2166, HelpButton::kPanel, 5, kFilter),
    page(0x1950, 0x1970, HelpButton::kLower, 1, kPaths),
    page(0x1E41, 0x1E61, HelpButton::kLower, 2, kAdjust),
    page(0x1245, 0x1265, HelpButton::kLower, 3, kExtensions),
    page(0x1F53, 0x1F73, HelpButton::kUpper, 1, kSample),
    page(0x1454, 0x1474, HelpButton::kUpper, 2, kTrack),
};

}  // namespace

// The whole 16-bit code is compared, so a letter arriving with another scan code finds no page.
const HelpPage* help_page_for(uint16_t key) {
  // The loop variable must stay a reference: the address returned is that of the table's entry,
  // which remains valid, whereas a copy would vanish on return.
  for (const HelpPage& p : kPages)
    if (key == p.upper || key == p.lower) return &p;
  // ESC has no entry either and ends up here, so the caller has to handle it and test for null
  // before using the page.
  return nullptr;
}
