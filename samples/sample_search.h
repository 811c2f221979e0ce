// The sample search engine: does a virus sample occur in a file?
//
// A sample file holds one sample and nothing else, every byte stored
// complemented (255 minus its value); the engine complements while it reads.
// Both engines take two raw handles open for reading, the file and the
// sample, in this order. The sample must stand at its first byte; the file
// is searched from its current position. Neither opens nor closes anything.
//
// Results: 1 the whole sample occurs in the file, 0 it does not, -1 a read of
// either file failed. A sample of 0 bytes finds nothing and reads no byte of
// the file.
#pragma once

#include <cstdint>
#include <functional>

// The engine of the stored samples' answers, step by step: the first chunk
// of 255 sample bytes is found with a skip table in blocks of 2048 bytes
// carrying their last bytes over; the later chunks are compared in place
// behind it. When a later chunk fails, the search goes on right behind the
// matched first chunk, so an occurrence that begins within the next 254
// bytes is not looked for. Counts and moves are wide: any sample length works.
// Positions left behind: after 1 the sample stands at its end and the file
// behind the last bytes read; after 0 the file stands at its end and the
// sample behind its first chunk.
int sample_search_stepwise(int file, int sample);

// The same answer for every file and sample, found in large aligned blocks
// with a vector prefilter, and the same positions left behind.
int sample_search(int file, int sample);

// The same search in two steps, for one sample and many files (Track's
// engine): the sample is read once from its handle's position (-1 when that
// fails, and then every search gives -1), and each file is searched for it.
// The handle must stay open while it is held (a very long sample is read
// again). After it, the file and the sample stand wherever the reads left
// them: callers reposition both.
int sample_hold(int sample);
int sample_search_held(int file);
// Lets the held sample go: every held search then finds nothing until the
// next sample_hold.
void sample_release();

// Searches of the held sample on threads of their own: each thread has its
// own area for the file's blocks, and they share the held sample, which
// stays as it is while they search. A sample too long to hold whole is read
// again from its handle, and so is searched only by sample_search_held.
bool sample_held_whole();
class HeldSearchArea {
 public:
  HeldSearchArea();
  ~HeldSearchArea();
  HeldSearchArea(const HeldSearchArea&) = delete;
  HeldSearchArea& operator=(const HeldSearchArea&) = delete;
  // As sample_search_held. Where a search on the program's thread takes a
  // step of long work (between two blocks), `on_step` is called instead:
  // the program's thread takes those steps in the file's turn.
  int search(int file, const std::function<void()>* on_step = nullptr);

 private:
  uint8_t* bytes_;
};
