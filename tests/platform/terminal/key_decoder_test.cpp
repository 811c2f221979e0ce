#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace {

using terminal::KeyDecoder;

// Every key the input gives, once the ESC time-out has passed.
std::vector<uint16_t> decode(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes, 0);
  d.advance(1000);
  std::vector<uint16_t> out;
  while (auto k = d.pop()) out.push_back(*k);
  return out;
}

struct Case {
  const char* bytes;
  std::vector<uint16_t> keys;
};

std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void expect_table(const std::vector<Case>& table) {
  for (const Case& c : table) EXPECT_EQ(decode(c.bytes), c.keys) << printable(c.bytes);
}

TEST(KeyDecoder, PlainCharactersComeWithTheirScanCodes) {
  expect_table({
      {"a", {0x1E61}},
      {"A", {0x1E41}},
      {"1", {0x0231}},
      {" ", {0x3920}},
      {"\r", {0x1C0D}},
      {"\n", {0x1C0D}},
      {"\t", {0x0F09}},
      {"\x7f", {0x0E08}},
      {"\x08", {0x0E08}},
      {"/", {0x352F}},
      {"\\", {0x2B5C}},
      {"ab", {0x1E61, 0x3062}},
  });
}

TEST(KeyDecoder, CtrlLettersAreCharacters1To26WithTheLettersScanCode) {
  expect_table({
      {"\x01", {0x1E01}},
      {"\x03", {0x2E03}},
      {"\x11", {0x1011}},
      {"\x13", {0x1F13}},
      {"\x1a", {0x2C1A}},
  });
}

// Ctrl+\, Ctrl+], Ctrl+6 and Ctrl+- give the PC's codes for them.
TEST(KeyDecoder, CtrlWithTheOtherKeysOfTheControlCodes) {
  expect_table({
      {"\x1c", {0x2B1C}},
      {"\x1d", {0x1B1D}},
      {"\x1e", {0x071E}},
      {"\x1f", {0x0C1F}},
  });
}

// Every letter, plain, with Ctrl and with Alt, against the scan codes of a US
// PC keyboard. Ctrl+H, I, J and M are the bytes of Backspace, Tab and ENTER,
// which a terminal sends alike.
TEST(KeyDecoder, EveryLetterPlainWithCtrlAndWithAlt) {
  const uint8_t scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) {
    const char lower = static_cast<char>('a' + i);
    const char upper = static_cast<char>('A' + i);
    const uint16_t code = static_cast<uint16_t>(scan[i] << 8);
    SCOPED_TRACE(std::string(1, upper));
    EXPECT_EQ(decode(std::string(1, lower)), std::vector<uint16_t>{uint16_t(code | lower)});
    EXPECT_EQ(decode(std::string(1, upper)), std::vector<uint16_t>{uint16_t(code | upper)});
    EXPECT_EQ(decode(std::string("\x1b") + lower), std::vector<uint16_t>{code});
    EXPECT_EQ(decode(std::string("\x1b") + upper), std::vector<uint16_t>{code});
    const char ctrl = static_cast<char>(i + 1);
    uint16_t ctrl_key = static_cast<uint16_t>(code | (i + 1));
    if (upper == 'H') ctrl_key = keys::kBackspace;
    if (upper == 'I') ctrl_key = keys::kTab;
    if (upper == 'J' || upper == 'M') ctrl_key = keys::kEnter;
    EXPECT_EQ(decode(std::string(1, ctrl)), std::vector<uint16_t>{ctrl_key});
  }
}

TEST(KeyDecoder, DigitsAndPunctuationWithTheirScanCodes) {
  expect_table({
      {"0", {0x0B30}}, {"9", {0x0A39}},  {"-", {0x0C2D}}, {"=", {0x0D3D}}, {"[", {0x1A5B}},
      {"]", {0x1B5D}}, {";", {0x273B}},  {"'", {0x2827}}, {"`", {0x2960}}, {",", {0x332C}},
      {".", {0x342E}}, {"!", {0x0221}},  {"@", {0x0340}}, {"#", {0x0423}}, {"$", {0x0524}},
      {"%", {0x0625}}, {"^", {0x075E}},  {"&", {0x0826}}, {"*", {0x092A}}, {"(", {0x0A28}},
      {")", {0x0B29}}, {"_", {0x0C5F}},  {"+", {0x0D2B}}, {"{", {0x1A7B}}, {"}", {0x1B7D}},
      {":", {0x273A}}, {"\"", {0x2822}}, {"~", {0x297E}}, {"|", {0x2B7C}}, {"<", {0x333C}},
      {">", {0x343E}}, {"?", {0x353F}},
  });
}

TEST(KeyDecoder, ArrowsInCsiSs3AndRxvtForms) {
  expect_table({
      {"\x1b[A", {keys::kUp}},
      {"\x1b[B", {keys::kDown}},
      {"\x1b[C", {keys::kRight}},
      {"\x1b[D", {keys::kLeft}},
      {"\x1bOA", {keys::kUp}},
      {"\x1bOB", {keys::kDown}},
      {"\x1bOC", {keys::kRight}},
      {"\x1bOD", {keys::kLeft}},
      {"\x1b[1;5A", {keys::kUp}},
      {"\x1b[1;2D", {keys::kLeft}},
      {"\x1b[a", {keys::kUp}},
      {"\x1bOb", {keys::kDown}},
  });
}

TEST(KeyDecoder, EditingKeysInXtermVt220RxvtAndLinuxForms) {
  expect_table({
      {"\x1b[H", {keys::kHome}},
      {"\x1bOH", {keys::kHome}},
      {"\x1b[1~", {keys::kHome}},
      {"\x1b[7~", {keys::kHome}},
      {"\x1b[F", {keys::kEnd}},
      {"\x1bOF", {keys::kEnd}},
      {"\x1b[4~", {keys::kEnd}},
      {"\x1b[8~", {keys::kEnd}},
      {"\x1b[5~", {keys::kPgUp}},
      {"\x1b[6~", {keys::kPgDn}},
      {"\x1b[2~", {keys::kIns}},
      {"\x1b[3~", {keys::kDel}},
      {"\x1b[3;5~", {keys::kDel}},
      {"\x1b[3$", {keys::kDel}},
      {"\x1b[5^", {keys::kPgUp}},
      {"\x1b[Z", {0x0F00}},
  });
}

TEST(KeyDecoder, FunctionKeysF1ToF10) {
  std::vector<Case> table = {
      {"\x1bOP", {0x3B00}},   {"\x1bOQ", {0x3C00}},    {"\x1bOR", {0x3D00}},
      {"\x1bOS", {0x3E00}},   {"\x1b[1;2P", {0x3B00}}, {"\x1b[11~", {0x3B00}},
      {"\x1b[12~", {0x3C00}}, {"\x1b[13~", {0x3D00}},  {"\x1b[14~", {0x3E00}},
      {"\x1b[15~", {0x3F00}}, {"\x1b[17~", {0x4000}},  {"\x1b[18~", {0x4100}},
      {"\x1b[19~", {0x4200}}, {"\x1b[20~", {0x4300}},  {"\x1b[21~", {0x4400}},
      {"\x1b[[A", {0x3B00}},  {"\x1b[[B", {0x3C00}},   {"\x1b[[C", {0x3D00}},
      {"\x1b[[D", {0x3E00}},  {"\x1b[[E", {0x3F00}},   {"\x1b[23~", {}},
  };
  expect_table(table);
}

TEST(KeyDecoder, EscBeforeALetterIsAlt) {
  expect_table({
      {"\x1b"
       "a",
       {0x1E00}},
      {"\x1b"
       "A",
       {0x1E00}},
      {"\x1bq", {0x1000}},
      {"\x1bz", {0x2C00}},
      {"\x1b"
       "f",
       {0x2100}},
  });
}

// A terminal sends a key with Alt as ESC and the key in one write: it is
// that key with Alt (character 0, so nothing takes it for the key alone),
// never an ESC followed by the key.
TEST(KeyDecoder, EscBeforeAnyKeyIsThatKeyWithAlt) {
  expect_table({
      {"\x1b"
       "1",
       {0x7800}},
      {"\x1b"
       "5",
       {0x7C00}},
      {"\x1b"
       "0",
       {0x8100}},
      {"\x1b!", {0x7800}},  // Shift+1 is the same key
      {"\x1b-", {0x8200}},
      {"\x1b=", {0x8300}},
      {"\x1b\r", {0x1C00}},
      {"\x1b\x7f", {0x0E00}},
      {"\x1b\x08", {0x0E00}},
      {"\x1b\t", {0xA500}},
      {"\x1b ", {0x3900}},
      {"\x1b;", {0x2700}},
      {"\x1b/", {0x3500}},
      {"\x1b\x1b[A", {0x9800}},    // Alt+Up
      {"\x1b\x1b[6~", {0xA100}},   // Alt+PgDn
      {"\x1b\x1bOP", {0x6800}},    // Alt+F1
      {"\x1b\x1b[21~", {0x7100}},  // Alt+F10
      {"\x1b\x01", {}},            // Ctrl+Alt+A has no code
      {"\x1b\xc3\xa9", {}},        // nor a code page 437 character
      {"\x1b\x00", {keys::kEsc}},  // a byte that is no key leaves the ESC alone
      {"\x1b\x1b", {keys::kEsc, keys::kEsc}},
      {"\x1b\x1b\x1b", {keys::kEsc, keys::kEsc, keys::kEsc}},
      {"\x1b\x1b"
       "a",
       {keys::kEsc, 0x1E00}},
      {"\x1b"
       "1\x1b",
       {0x7800, keys::kEsc}},
  });
}

// ESCs pushed twice while the program was busy come in one read: a test for
// a waiting key takes each as an ESC at once.
TEST(KeyDecoder, ATestForAKeyTakesEscsThatWaitedAtOnce) {
  KeyDecoder d;
  d.feed("\x1b\x1b", 0);
  EXPECT_FALSE(d.has_key());
  d.take_lone_escape();
  EXPECT_EQ(d.pop(), keys::kEsc);
  EXPECT_EQ(d.pop(), keys::kEsc);
  EXPECT_FALSE(d.has_key());
  d.feed("\x1b[", 10);  // the start of a sequence waits for its time-out
  d.take_lone_escape();
  EXPECT_FALSE(d.has_key());
}

TEST(KeyDecoder, DroppedKeysLeaveTheFrontAndTheEscs) {
  KeyDecoder d;
  d.feed("ab\x1b", 0);
  d.advance(1000);
  d.feed("c", 1001);
  d.drop_keys(1, true);
  EXPECT_EQ(d.pop(), 0x1E61);
  EXPECT_EQ(d.pop(), keys::kEsc);
  EXPECT_FALSE(d.has_key());
  d.feed("x\x1b", 2000);
  d.advance(3000);
  d.drop_keys(0, false);
  EXPECT_FALSE(d.has_key());
}

TEST(KeyDecoder, KeypadInApplicationMode) {
  expect_table({{"\x1bOM", {keys::kEnter}}, {"\x1bOp", {0x0B30}}, {"\x1bOk", {0x0D2B}}});
}

TEST(KeyDecoder, Utf8OfCodePage437CharactersGivesTheirCode) {
  expect_table({
      {"\xc3\xa9", {0x0082}},      // e acute
      {"\xe2\x96\x91", {0x00B0}},  // light shade
      {"\xc3\x84", {0x008E}},      // A umlaut
      {"\xe2\x82\xac", {}},        // the euro sign has no code
      {"\xff", {}},                // not UTF-8 at all
      {"\xc3", {}},                // cut short
  });
}

TEST(KeyDecoder, RepliesAndUnknownSequencesAreDropped) {
  expect_table({
      {"\x1b[?1;2c", {}},
      {"\x1b[200~x", {0x2D78}},
      {"\x1b[12;40R", {}},
      {"a\x1b[A\x1b[Bq", {0x1E61, keys::kUp, keys::kDown, 0x1071}},
  });
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeOut) {
  KeyDecoder d;
  d.feed("\x1b", 100);
  EXPECT_FALSE(d.has_key());
  EXPECT_EQ(d.wait_ms(120), KeyDecoder::kEscTimeoutMs - 20);
  d.advance(100 + KeyDecoder::kEscTimeoutMs - 1);
  EXPECT_FALSE(d.has_key());
  d.advance(100 + KeyDecoder::kEscTimeoutMs);
  EXPECT_EQ(d.pop(), keys::kEsc);
  EXPECT_EQ(d.wait_ms(200), -1);
}

TEST(KeyDecoder, EscAsTheStartOfASequenceSplitOverReads) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  d.feed("[", 10);
  d.feed("6", 20);
  EXPECT_FALSE(d.has_key());
  d.feed("~", 30);
  EXPECT_EQ(d.pop(), keys::kPgDn);
  EXPECT_FALSE(d.has_key());
}

TEST(KeyDecoder, EscTypedBeforeALaterKeyStandsAlone) {
  KeyDecoder d;
  d.feed("\x1b", 0);
  d.feed("a", 200);  // the time-out passed in between
  EXPECT_EQ(d.pop(), keys::kEsc);
  EXPECT_EQ(d.pop(), 0x1E61);
}

TEST(KeyDecoder, UnfinishedSequencesAfterTheTimeOut) {
  expect_table({
      {"\x1b\x1b", {keys::kEsc, keys::kEsc}},
      {"\x1b[", {0x1A00}},  // Alt+[ typed by hand
      {"\x1bO", {0x1800}},  // Alt+O typed by hand
      {"\x1b[1;5", {0x1A00, 0x0231, 0x273B, 0x0635}},
  });
}

TEST(KeyDecoder, PeekLeavesTheKeyQueued) {
  KeyDecoder d;
  d.feed("xy", 0);
  EXPECT_EQ(d.peek(), 0x2D78);
  EXPECT_EQ(d.pop(), 0x2D78);
  EXPECT_EQ(d.pop(), 0x1579);
  EXPECT_EQ(d.pop(), std::nullopt);
}

// Whatever bytes come, once the time-out has passed nothing is left waiting
// for more: no input can hold keys back.
TEST(KeyDecoder, AnyInputIsDecidedAfterTheTimeOut) {
  const char alphabet[] = "\x1b\x1b\x1b[[O0159;?~$^@ABHPRZaMj\x7f\r\x01\xc3\xa9\xe2\x96\xff\x80";
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    for (int n = static_cast<int>(rng() % 24); n > 0; --n)
      bytes += alphabet[rng() % (sizeof alphabet - 1)];
    KeyDecoder d;
    int64_t t = 0;
    for (size_t i = 0, n = 0; i < bytes.size(); i += n) {
      n = 1 + rng() % 4;  // the bytes come in reads of their own
      d.feed(bytes.substr(i, n), t++);
    }
    d.advance(t + KeyDecoder::kEscTimeoutMs);
    ASSERT_EQ(d.wait_ms(t + KeyDecoder::kEscTimeoutMs), -1) << printable(bytes);
    while (d.pop()) {
    }
  }
}

// A sequence too long for a key is not held back: what comes after it once
// the time-out has passed is read as typed.
TEST(KeyDecoder, OverlongSequenceIsDroppedNotWaitedFor) {
  KeyDecoder d;
  d.feed("\x1b[" + std::string(40, '1'), 0);
  EXPECT_EQ(d.wait_ms(0), -1);  // nothing is held
  d.feed("a", KeyDecoder::kEscTimeoutMs);
  EXPECT_EQ(d.pop(), 0x1E61);
  EXPECT_FALSE(d.has_key());
}

// A sequence too long for a key is dropped whole, up to its final byte, in
// whatever pieces the terminal's reads bring it, by the rules that end one
// read at once; a byte that is no part of a sequence ends it and counts for
// itself.
TEST(KeyDecoder, OverlongSequenceIsDroppedWholeHoweverTheReadsCutIt) {
  struct Row {
    const char* introducer;
    const char* tail;  // after forty parameter bytes
    std::vector<uint16_t> keys;
  };
  const std::vector<Row> table = {
      {"\x1b[", "", {}},
      {"\x1b[", "A", {}},
      {"\x1b[", "~", {}},
      {"\x1b[", "$q", {0x1071}},
      {"\x1b[", ";2 !A", {}},
      {"\x1b[", "Aq", {0x1071}},
      {"\x1b[", "\r", {keys::kEnter}},
      {"\x1b[", "\x1b[B", {keys::kDown}},
      {"\x1bO", "A", {}},
      {"\x1bO", "Aq", {0x1071}},
      {"\x1bO", " A", {0x3920, 0x1E41}},
      {"\x1bO", "\x1b[B", {keys::kDown}},
  };
  for (const Row& row : table) {
    const std::string bytes = row.introducer + std::string(40, '1') + row.tail;
    for (size_t chunk : {bytes.size(), size_t{16}, size_t{1}, size_t{31}, size_t{32}}) {
      KeyDecoder d;
      for (size_t at = 0; at < bytes.size(); at += chunk) d.feed(bytes.substr(at, chunk), 0);
      d.advance(KeyDecoder::kEscTimeoutMs);
      std::vector<uint16_t> got;
      while (auto k = d.pop()) got.push_back(*k);
      EXPECT_EQ(got, row.keys) << printable(bytes) << " in reads of " << chunk;
    }
  }
}

// However the terminal's reads cut the same bytes, they give the same keys,
// and never a key of code 0.
TEST(KeyDecoder, ReadsCutAnywhereGiveTheSameKeys) {
  const std::string alphabet =
      std::string("\x1b\x1b[[O0159;;?~$^@ AHPZaj\r\x03\x1c\xc3\xa9\xe2\x96") + '\0' + "\xff";
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    for (int n = static_cast<int>(rng() % 60); n > 0; --n) {
      const char c = alphabet[rng() % alphabet.size()];
      bytes.append(rng() % 8 == 0 ? 1 + rng() % 40 : 1, c);  // now and then a long run
    }
    auto keys_of = [&](bool cut) {
      KeyDecoder d;
      for (size_t at = 0, n = 0; at < bytes.size(); at += n) {
        n = cut ? 1 + rng() % 20 : bytes.size();
        d.feed(bytes.substr(at, n), 0);
      }
      d.advance(KeyDecoder::kEscTimeoutMs);
      std::vector<uint16_t> keys;
      while (auto k = d.pop()) keys.push_back(*k);
      return keys;
    };
    const std::vector<uint16_t> whole = keys_of(false);
    ASSERT_EQ(keys_of(true), whole) << printable(bytes);
    for (uint16_t key : whole) ASSERT_NE(key, 0) << printable(bytes);
  }
}

// 32 bytes are still a key, whole or byte by byte; 33 are dropped.
TEST(KeyDecoder, TheLongestSequenceThatIsStillAKey) {
  const struct {
    std::string bytes;
    std::vector<uint16_t> keys;
  } table[] = {
      {"\x1b[" + std::string(29, ';') + "A", {keys::kUp}},
      {"\x1b[" + std::string(30, ';') + "A", {}},
      {"\x1bO" + std::string(29, ';') + "B", {keys::kDown}},
      {"\x1bO" + std::string(30, ';') + "B", {}},
      {"\x1b[1" + std::string(28, ';') + "~", {keys::kHome}},
      {"\x1b[1" + std::string(29, ';') + "~", {}},
  };
  for (const auto& row : table)
    for (size_t chunk : {row.bytes.size(), size_t{1}}) {
      KeyDecoder d;
      for (size_t at = 0; at < row.bytes.size(); at += chunk)
        d.feed(row.bytes.substr(at, chunk), 0);
      std::vector<uint16_t> got;
      while (auto k = d.pop()) got.push_back(*k);
      EXPECT_EQ(got, row.keys) << row.bytes.size() << " bytes in reads of " << chunk;
    }
}

// A test for a waiting key that finds nothing but an ESC in the input takes
// it as the ESC key at once; the start of a longer sequence still waits for
// the rest of it.
TEST(KeyDecoder, EscWaitingAloneInTheBufferIsTakenAtATest) {
  struct Row {
    const char* first;  // the bytes waiting at the test
    const char* later;  // the bytes that come after it
    std::vector<uint16_t> keys;
  };
  const Row table[] = {
      {"\x1b", "", {keys::kEsc}},          {"\x1b", "[A", {keys::kEsc, 0x1A5B, 0x1E41}},
      {"a\x1b", "", {0x1E61, keys::kEsc}}, {"\x1b\x1b", "", {keys::kEsc, keys::kEsc}},
      {"\x1b[A", "", {keys::kUp}},         {"\x1bx", "", {0x2D00}},
      {"\x1b[", "A", {keys::kUp}},         {"\x1bO", "P", {keys::kF1}},
  };
  for (const Row& row : table) {
    KeyDecoder d;
    d.feed(row.first, 0);
    d.take_lone_escape();
    d.feed(row.later, 1);
    std::vector<uint16_t> got;
    while (auto k = d.pop()) got.push_back(*k);
    EXPECT_EQ(got, row.keys) << printable(row.first) << " then " << printable(row.later);
  }
}

}  // namespace
