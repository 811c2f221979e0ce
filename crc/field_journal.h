// The journal of a CRC field that lies across two pages of the Archive. A
// write inside one page is all or nothing under a kill; one across pages is
// not. Before such a field is written, its place, the Archive's identity and
// length, and the field's old and new bytes go to a small file beside the
// Archive (the Archive's name with ".jnl"), itself replaced whole and on disk
// first; after the field is written and synced the journal goes. An Archive
// opened for update while a journal is there gets the field's new bytes
// first: a field cut by a kill is made whole again.
//
// The journal's file may have been planted, or left by another Archive of
// the same name: it is read only when it is a file of our own (never
// through a link), and applied only where it can describe nothing but a cut
// field of this very file: a well-formed CRC field across two pages, at the
// place of a record's field, whose bytes are each the old or the new one.
#pragma once

#include <cstdio>

#include "platform/fresh_file.h"

constexpr int kJournalFieldWidth = 6;
// The journal's name: the Archive's name and this.
constexpr const char* kJournalSuffix = ".jnl";
struct FieldChange {
  long long offset;           // the field's first byte in the Archive
  long long archive_length;   // the Archive's length, which a rewrite keeps
  unsigned long long device;  // the Archive's file: a new Write makes another
  unsigned long long inode;
  char old_field[kJournalFieldWidth];
  char new_field[kJournalFieldWidth];
};

// `at` is the Archive's directory, found once from its name and holding
// the open Archive there; every step of the journal goes through it. False
// when the journal could not be written whole.
bool journal_write(const dos::Beside& at, const FieldChange& change);
// False when the journal could not be removed.
bool journal_remove(const dos::Beside& at);

// The journal, if any, applied to the open Archive and removed. A journal
// of ours that does not fit this Archive is dropped without a write; one
// that is not ours is left alone, unread. False when a journal that fits
// could not be applied (or the directory is not found): the journal then
// stays for the next open.
bool journal_replay(std::FILE* archive, const dos::Beside& at);
