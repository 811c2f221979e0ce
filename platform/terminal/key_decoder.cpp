#include "platform/terminal/key_decoder.h"

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/keymap.h"

namespace terminal {
namespace {

constexpr char kEscChar = '\x1b';
// A sequence longer than this is garbage, not a key: its bytes are dropped
// as they come, up to its final byte, instead of being held for one that may
// never come.
constexpr size_t kMaxSequence = 32;
constexpr uint16_t kShiftTab = 0x0F00;

using Overlong = KeyDecoder::Overlong;

// What the bytes at the front of the input are.
struct Parse {
  enum Kind { kKey, kDrop, kMore, kOverlong } kind;
  size_t length = 0;
  uint16_t key = 0;
  Overlong rest = Overlong::kNone;  // kOverlong: where the sequence stands
};

Parse key(uint16_t code, size_t length) {
  return {Parse::kKey, length, code};
}
Parse drop(size_t length) {
  return {Parse::kDrop, length, 0};
}
Parse more() {
  return {Parse::kMore, 0, 0};
}
// Input that ends inside a sequence: more is needed, unless it is too long
// already; then it is dropped, and the rest of it as it comes.
Parse unfinished(size_t length, Overlong rest) {
  if (length < kMaxSequence) return more();
  return {Parse::kOverlong, length, 0, rest};
}
Parse key_or_drop(uint16_t code, size_t length) {
  return code ? key(code, length) : drop(length);
}

uint16_t function_key(int n) {
  return static_cast<uint16_t>(keys::kF1 + ((n - 1) << 8));
}

// The "ESC [ n ~" family (vt220, xterm, rxvt, linux console). rxvt ends the
// shifted and control forms with "$", "^" or "@" instead of "~".
uint16_t tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return keys::kHome;
    case 2:
      return keys::kIns;
    case 3:
      return keys::kDel;
    case 4:
    case 8:
      return keys::kEnd;
    case 5:
      return keys::kPgUp;
    case 6:
      return keys::kPgDn;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return function_key(n - 10);  // F1-F5
  if (n >= 17 && n <= 21) return function_key(n - 11);  // F6-F10
  // F11 and F12 are left out: the BIOS read the programs use never returns
  // them either.
  return 0;
}

// The final letter of a CSI or SS3 sequence; modifiers are ignored, as a PC
// gives Shift+arrow as the arrow itself.
uint16_t letter_key(char final) {
  switch (final) {
    case 'A':
    case 'a':  // rxvt's shifted and control arrows
      return keys::kUp;
    case 'B':
    case 'b':
      return keys::kDown;
    case 'C':
    case 'c':
      return keys::kRight;
    case 'D':
    case 'd':
      return keys::kLeft;
    case 'H':
      return keys::kHome;
    case 'F':
      return keys::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return function_key(final - 'P' + 1);  // F1-F4
    case 'Z':
      return kShiftTab;
    default:
      return 0;
  }
}

// The vt100 keypad in application mode (SS3 forms): the character it types.
uint16_t keypad_key(char final) {
  if (final == 'M') return keys::kEnter;
  if (final >= 'j' && final <= 'y') return keymap::from_char(static_cast<uint8_t>(final - 0x40));
  if (final == 'X') return keymap::from_char('=');
  return 0;
}

bool is_param(char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool is_intermediate(char c) {
  return c >= 0x20 && c <= 0x2F;
}
bool is_final(char c) {
  return c >= 0x40 && c <= 0x7E;
}

int first_number(std::string_view params) {
  int n = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > 1000) break;  // no key has a number this large
  }
  return n;
}

// rxvt ends the shifted and control forms of the "ESC [ n ~" keys with these.
bool is_tilde_final(char c) {
  return c == '~' || c == '$' || c == '^' || c == '@';
}

Parse parse_csi(std::string_view in) {
  size_t i = 2;
  if (i == in.size()) return more();
  if (in[i] == '[') {  // linux console F1-F5: ESC [ [ A .. ESC [ [ E
    if (i + 1 == in.size()) return more();
    char c = in[i + 1];
    if (c >= 'A' && c <= 'E') return key(function_key(c - 'A' + 1), 4);
    return is_final(c) ? drop(4) : drop(3);
  }
  while (i < in.size() && is_param(in[i])) ++i;
  if (i == in.size()) return unfinished(i, Overlong::kCsiParams);
  std::string_view params = in.substr(2, i - 2);
  bool private_form = !params.empty() && (params[0] < '0' || params[0] > ';');
  char c = in[i];
  if (is_tilde_final(c)) {
    if (private_form || i >= kMaxSequence) return drop(i + 1);
    return key_or_drop(tilde_key(first_number(params)), i + 1);
  }
  while (i < in.size() && is_intermediate(in[i])) ++i;
  if (i == in.size()) return unfinished(i, Overlong::kCsiIntermediates);
  if (!is_final(in[i])) return drop(i);  // broken off by a control byte
  if (private_form || i > 2 + params.size() || i >= kMaxSequence) return drop(i + 1);
  // A key sends no number or 1 before its modifiers; anything else is a
  // reply (a cursor position report ends in "R" like F3).
  if (first_number(params) > 1) return drop(i + 1);
  return key_or_drop(letter_key(in[i]), i + 1);
}

Parse parse_ss3(std::string_view in) {
  size_t i = 2;
  while (i < in.size() && is_param(in[i])) ++i;  // some terminals put modifiers here
  if (i == in.size()) return unfinished(i, Overlong::kSs3Params);
  char c = in[i];
  if (!is_final(c)) return drop(i);
  if (i >= kMaxSequence) return drop(i + 1);
  uint16_t code = letter_key(c);
  if (code == 0 || code == kShiftTab) code = keypad_key(c);
  return key_or_drop(code, i + 1);
}

Parse parse(std::string_view in, bool timed_out);

// A key that came right behind an ESC, which is how a terminal sends it with
// Alt held: that key with Alt, or nothing when it has no Alt form. Before a
// byte that is no key at all the ESC stands alone.
Parse with_alt(Parse p) {
  if (p.kind == Parse::kMore) return p;
  if (p.kind != Parse::kKey) return key(keys::kEsc, 1);
  return key_or_drop(keymap::alt_key(p.key), p.length + 1);
}

// ESC ESC: Alt held over a key whose own sequence begins with ESC (ESC ESC
// [ A is Alt+Up). Two ESCs alone are two ESC keys, so that an ESC pushed
// twice is never lost; so is the first ESC before anything else.
Parse parse_double_escape(std::string_view in, bool timed_out) {
  if (in.size() == 2) return timed_out ? key(keys::kEsc, 1) : more();
  if (in[2] != '[' && in[2] != 'O') return key(keys::kEsc, 1);
  Parse p = in[2] == '[' ? parse_csi(in.substr(1)) : parse_ss3(in.substr(1));
  if (p.kind == Parse::kMore && !timed_out) return p;
  if (p.kind != Parse::kKey) return key(keys::kEsc, 1);
  return key_or_drop(keymap::alt_key(p.key), p.length + 1);
}

Parse parse_escape(std::string_view in, bool timed_out) {
  if (in.size() == 1) return timed_out ? key(keys::kEsc, 1) : more();
  char c = in[1];
  if (c == kEscChar) return parse_double_escape(in, timed_out);
  if (c == '[' || c == 'O') {
    Parse p = c == '[' ? parse_csi(in) : parse_ss3(in);
    if (p.kind != Parse::kMore || !timed_out) return p;
    // Nothing more came: it was typed by hand, Alt+[ or Alt+O; what
    // follows is read as typed.
    return key(keymap::alt_key(keymap::from_char(static_cast<uint8_t>(c))), 2);
  }
  return with_alt(parse(in.substr(1), timed_out));
}

// The code page 437 code of a Unicode character typed as UTF-8, if it has one
// in the upper half (the lower half is ASCII and the control glyphs).
uint16_t cp437_key(char32_t c) {
  for (int code = 0x80; code <= 0xFF; ++code)
    if (cp437::to_unicode(static_cast<uint8_t>(code)) == c) return static_cast<uint16_t>(code);
  return 0;
}

Parse parse_utf8(std::string_view in, bool timed_out) {
  auto lead = static_cast<unsigned char>(in[0]);
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4) return drop(1);  // stray or invalid byte
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i == in.size()) return timed_out ? drop(i) : more();
    auto next = static_cast<unsigned char>(in[i]);
    if ((next & 0xC0) != 0x80) return drop(i);
    c = c << 6 | (next & 0x3F);
  }
  char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (c < smallest || c > 0x10FFFF) return drop(length);
  return key_or_drop(cp437_key(c), length);
}

Parse parse(std::string_view in, bool timed_out) {
  auto b = static_cast<unsigned char>(in[0]);
  if (b == kEscChar) return parse_escape(in, timed_out);
  if (b >= 0x80) return parse_utf8(in, timed_out);
  if (b == 0) return drop(1);  // Ctrl+@ has no code the programs know
  return key(keymap::from_char(b), 1);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, int64_t now_ms) {
  if (bytes.empty()) return;
  advance(now_ms);  // what waited before these bytes may have timed out
  pending_ += bytes;
  last_byte_ms_ = now_ms;
  decode(false);
}

void KeyDecoder::advance(int64_t now_ms) {
  if (now_ms - last_byte_ms_ < kEscTimeoutMs) return;
  overlong_ = Overlong::kNone;  // what comes after the pause is typed anew
  if (!pending_.empty()) decode(true);
}

void KeyDecoder::take_lone_escape() {
  if (pending_.empty() || pending_.find_first_not_of(kEscChar) != std::string::npos) return;
  keys_.insert(keys_.end(), pending_.size(), keys::kEsc);
  pending_.clear();
}

void KeyDecoder::drop_keys(size_t kept_in_front, bool keep_escape) {
  size_t at = kept_in_front;
  while (at < keys_.size())
    if (keep_escape && keys_[at] == keys::kEsc)
      ++at;
    else
      keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(at));
}

// Passes over the rest of an overlong sequence from `start`, by the same
// rules that end a sequence read whole: the parameters, then a final byte
// of the "~" family, or the intermediates and a final byte. Any other byte
// ends it and is read for itself.
size_t KeyDecoder::skip_overlong(size_t start) {
  while (overlong_ != Overlong::kNone && start < pending_.size()) {
    const char c = pending_[start];
    const bool params = overlong_ != Overlong::kCsiIntermediates;
    if (params && is_param(c)) {
      ++start;
    } else if (overlong_ == Overlong::kCsiParams && is_tilde_final(c)) {
      ++start;
      overlong_ = Overlong::kNone;
    } else if (overlong_ != Overlong::kSs3Params && is_intermediate(c)) {
      ++start;
      overlong_ = Overlong::kCsiIntermediates;
    } else {
      if (is_final(c)) ++start;
      overlong_ = Overlong::kNone;
    }
  }
  return start;
}

void KeyDecoder::decode(bool timed_out) {
  size_t start = skip_overlong(0);
  while (start < pending_.size()) {
    Parse p = parse(std::string_view(pending_).substr(start), timed_out);
    if (p.kind == Parse::kMore) break;
    if (p.kind == Parse::kKey) keys_.push_back(p.key);
    start += p.length;
    if (p.kind == Parse::kOverlong) {
      overlong_ = p.rest;
      start = skip_overlong(start);
    }
  }
  pending_.erase(0, start);
}

std::optional<uint16_t> KeyDecoder::peek() const {
  if (keys_.empty()) return std::nullopt;
  return keys_.front();
}

std::optional<uint16_t> KeyDecoder::pop() {
  if (keys_.empty()) return std::nullopt;
  uint16_t k = keys_.front();
  keys_.pop_front();
  return k;
}

int KeyDecoder::wait_ms(int64_t now_ms) const {
  if (pending_.empty()) return -1;
  int64_t left = last_byte_ms_ + kEscTimeoutMs - now_ms;
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace terminal
