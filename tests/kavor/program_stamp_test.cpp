// The check value of the program file and its stamp field.
#include "stamp/program_stamp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "stamp/stamp_state.h"
#include "tests/kavor/startup_fixture.h"
#include "tests/support/scoped_value.h"

namespace {

// Checks the SHA-256 code against known digests and against itself, then the stamp functions on
// small images built in memory. The digest tests feed text in pieces through one helper and
// compare lowercase hex strings, switching a shared flag to choose between the portable rounds and
// the default form. The stamp tests build an image with program_image, alter a copy, and expect
// the find, write or verify step to refuse it.
std::string hex(const uint8_t (&digest)[kSha256Size]) {
  std::string s;
  char two[3];
  for (uint8_t b : digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    s += two;
  }
  return s;
}

// piece must be at least 1, or the loop would never advance. Empty text makes no add call, so
// finish runs on no data.
std::string sha256(const std::string& text, size_t piece) {
  Sha256 sha;
  for (size_t i = 0; i < text.size(); i += piece)
    sha.add(reinterpret_cast<const uint8_t*>(text.data()) + i, std::min(piece, text.size() - i));
  uint8_t digest[kSha256Size];
  sha.finish(digest);
  return hex(digest);
}

TEST(Sha256, KnownDigestsWhateverThePieces) {
  struct Case {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The processor's SHA instructions, where it has them, and the portable rounds.
  for (bool portable : {false, true}) {
    ScopedValue form(stamp_state::sha256_portable_only, portable);
    for (const Case& c : cases) {
      // SHA-256 works on 64-byte blocks: 63 makes pieces straddle block ends, 64 fits them
      // exactly, and 1 << 20 (1048576) takes even the million-byte text in one call.
      for (size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{1} << 20}) {
        if (piece == 1 && c.text.size() > 1000) continue;
        EXPECT_EQ(sha256(c.text, piece), c.digest)
            << c.text.size() << " in pieces of " << piece << (portable ? ", portable" : "");
      }
    }
  }
}

TEST(Sha256, BothFormsAgreeOnEveryLength) {
  std::string text;
  uint32_t seed = 12345;
  for (int i = 0; i < 4200; ++i) {
    seed = seed * 1103515245 + 12345;
    text += static_cast<char>(seed >> 24);
  }
  // Each length from 0 to 300, then steps of 97: 397, 494 and so on up to 4180.
  for (size_t length = 0; length <= text.size(); length += (length < 300 ? 1 : 97)) {
    const std::string part = text.substr(0, length);
    // The flag is set only inside the lambda, so the digest below is computed outside its scope.
    const std::string portable = [&] {
      ScopedValue form(stamp_state::sha256_portable_only, true);
      return sha256(part, 1 << 20);
    }();
    ASSERT_EQ(sha256(part, 1 << 20), portable) << length;
  }
}

uint8_t* bytes(std::string& s) {
  return reinterpret_cast<uint8_t*>(s.data());
}

TEST(ProgramStamp, StampedImageVerifiesAndAnyChangedByteDoesNot) {
  std::string image = program_image(true);
  ASSERT_TRUE(stamp_verify(bytes(image), image.size()));
  for (size_t i = 0; i < image.size(); ++i) {
    std::string changed = image;
    // Flips one bit at each offset in turn, marker and stored value included.
    changed[i] ^= 0x40;
    EXPECT_FALSE(stamp_verify(bytes(changed), changed.size())) << "byte " << i;
  }
  std::string longer = image + "x";
  EXPECT_FALSE(stamp_verify(bytes(longer), longer.size()));
}

TEST(ProgramStamp, ImagesWithoutOneFieldAreRefused) {
  std::string unstamped = program_image(false);
  EXPECT_FALSE(stamp_verify(bytes(unstamped), unstamped.size()));

  std::string none = "no marker here";
  EXPECT_EQ(stamp_find(bytes(none), none.size()), -1);
  EXPECT_FALSE(stamp_write(bytes(none), none.size()));

  std::string twice = program_image(false) + program_image(false);
  EXPECT_EQ(stamp_find(bytes(twice), twice.size()), -1);
  EXPECT_FALSE(stamp_write(bytes(twice), twice.size()));

  // A marker at the very end, with no room for the value.
  std::string cut = program_image(false);
  // Keeps 31 bytes from the found offset, one short of a digest.
  cut.resize(stamp_find(bytes(cut), cut.size()) + kSha256Size - 1);
  EXPECT_EQ(stamp_find(bytes(cut), cut.size()), -1);
}

}  // namespace
