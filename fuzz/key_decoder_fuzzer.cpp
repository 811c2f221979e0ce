// The terminal's key decoder: the keys must not depend on how the reads of
// the terminal split the bytes (the bytes of one burst arrive well inside
// the ESC time-out), and no key has the code 0.
//
// Input: a byte giving how many chunk sizes follow (0 to 15), the sizes
// (1 to 16 each, used in turn), then the bytes the terminal sends.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/terminal/key_decoder.h"

namespace {

using terminal::KeyDecoder;

std::vector<uint16_t> drain(KeyDecoder& decoder) {
  std::vector<uint16_t> keys;
  while (auto key = decoder.pop()) keys.push_back(*key);
  return keys;
}

std::string keys_text(const std::vector<uint16_t>& keys) {
  std::string text;
  char code[8];
  for (uint16_t key : keys) {
    std::snprintf(code, sizeof code, " %04X", key);
    text += code;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  std::vector<size_t> chunks(static_cast<size_t>(in.upto(15)));
  for (size_t& chunk : chunks) chunk = 1 + in.upto(15);
  if (chunks.empty()) chunks.push_back(1);
  const std::string bytes = in.rest();

  // At once, then the time-out for what waits for more.
  int64_t now = 1000;
  KeyDecoder whole;
  whole.feed(bytes, now);
  std::vector<uint16_t> at_once = drain(whole);
  whole.advance(now + KeyDecoder::kEscTimeoutMs);
  for (uint16_t key : drain(whole)) at_once.push_back(key);

  // In chunks a millisecond apart: still one burst for the decoder.
  KeyDecoder split;
  std::vector<uint16_t> chunked;
  size_t at = 0;
  for (size_t turn = 0; at < bytes.size(); ++turn) {
    const size_t length = std::min(chunks[turn % chunks.size()], bytes.size() - at);
    split.feed(std::string_view(bytes).substr(at, length), ++now);
    at += length;
    for (uint16_t key : drain(split)) chunked.push_back(key);
  }
  split.advance(now + KeyDecoder::kEscTimeoutMs);
  for (uint16_t key : drain(split)) chunked.push_back(key);

  for (uint16_t key : at_once) fuzz_check(key != 0, "a key with the code 0");
  if (at_once != chunked)
    fuzz_fail("at once:" + keys_text(at_once) + "\n   chunked:" + keys_text(chunked));
  fuzz_check(whole.wait_ms(now) == -1 && split.wait_ms(now) == -1,
             "input still waits after the time-out");
  return 0;
}
