// Turns the bytes a terminal sends for keystrokes into BIOS key codes (scan
// code in the high byte, character in the low byte). It never reads a file
// descriptor: the caller feeds it bytes and the time, so tests can too.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

class KeyDecoder {
 public:
  // Where in a sequence too long to be a key the input stands.
  enum class Overlong { kNone, kCsiParams, kCsiIntermediates, kSs3Params };

  // A lone ESC is told from the start of a sequence by this pause: the bytes
  // of one sequence arrive together, a person cannot type that fast.
  static constexpr int kEscTimeoutMs = 50;

  // Bytes read at time now_ms (any monotonic clock in milliseconds).
  void feed(std::string_view bytes, int64_t now_ms);
  // Lets time pass: input that is only the start of a sequence is taken as
  // typed once no byte has come for the time-out.
  void advance(int64_t now_ms);

  // At a test for a waiting key: input that is nothing but ESCs has
  // waited in the terminal's buffer and is ESC keys now, without the
  // time-out. The bytes of a key's sequence are sent together, so an ESC
  // that begins one has its other bytes beside it.
  void take_lone_escape();

  // Drops the decoded keys behind the first `kept_in_front`; with
  // `keep_escape`, the ESC keys among them stay.
  void drop_keys(size_t kept_in_front, bool keep_escape);

  bool has_key() const { return !keys_.empty(); }
  std::optional<uint16_t> peek() const;
  std::optional<uint16_t> pop();

  // Milliseconds from now_ms until the waiting input times out; -1 when no
  // input is waiting for more bytes.
  int wait_ms(int64_t now_ms) const;

 private:
  void decode(bool timed_out);
  size_t skip_overlong(size_t start);

  std::string pending_;  // bytes not yet decoded: the prefix of a sequence
  int64_t last_byte_ms_ = 0;
  // Inside a sequence too long to be a key: its bytes are dropped up to its
  // final byte, however the reads cut it.
  Overlong overlong_ = Overlong::kNone;
  std::deque<uint16_t> keys_;
};

}  // namespace terminal
