#!/usr/bin/env bash
# Sample cuts the appended code out of an infected copy of a program into
# INFECT.s1, complemented; Track with that sample finds it in a copy of the
# infected program in a tree, shows the sample-found alert, and after C ends
# the walk with the clean file's OK verdict beside it.
source "$E2E_LIB"

e2e_workdir
# Program bytes below 0x80, virus bytes from 0x80 up.
head -c 3000 /dev/urandom | tr '\200-\377' '\000-\177' >"$work/CLEAN.COM"
head -c 500 /dev/urandom | tr '\000-\177' '\200-\377' >"$work/virus.bin"
cat "$work/CLEAN.COM" "$work/virus.bin" >"$work/INFECT.COM"
mkdir -p "$work/T/SUB"
cp "$work/CLEAN.COM" "$work/T/OK.COM"
cp "$work/INFECT.COM" "$work/T/SUB/HOST.EXE"
# Every byte to 255 minus its value.
complement() { LC_ALL=C tr '\000-\377' "$(printf '\\%03o' $(seq 255 -1 0))"; }

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"

e2e_keys s
e2e_wait_for "Modified File Name/Path" || e2e_fail "no Sample dialog"
e2e_keys -l 'INFECT.COM'
e2e_keys Enter
e2e_keys -l 'CLEAN.COM'
e2e_keys Enter
e2e_wait_for "* End *" || e2e_fail "the extraction did not end"
e2e_capture | grep -qF "Virus detected at end of file..." || e2e_fail "no end-of-file kind"
e2e_capture | grep -qF "Sample file created : INFECT.S1" || e2e_fail "no sample file line"
e2e_capture | grep -qF "Size of sample: 500 bytes" || e2e_fail "wrong sample size"
[[ -f "$work/INFECT.s1" ]] || e2e_fail "INFECT.s1 was not written"
cmp -s "$work/INFECT.s1" <(complement <"$work/virus.bin") ||
  e2e_fail "INFECT.s1 is not the virus complemented"

# The Source Path: the tree T of the work directory.
e2e_keys p
e2e_wait_for "Enter Source Path" || e2e_fail "no Paths dialog"
e2e_keys -l "C:${work//\//\\}\\T"
e2e_keys Enter Enter
e2e_wait_for "Save paths in" || e2e_fail "no save question"
e2e_keys n Enter
e2e_wait_for "To make a selection" || e2e_fail "the Paths dialog did not close"

e2e_keys t
e2e_wait_for "Abort search" || e2e_fail "no Track menu"
e2e_capture | grep -qF " 1 INFECT.s1" || e2e_fail "the sample is not in the menu"
e2e_keys 1
e2e_wait_for "The sample has been" || e2e_fail "no sample-found alert"
e2e_capture | grep -qF ">>>>>>> : " || e2e_fail "no found mark on the file's line"
e2e_keys c
e2e_wait_for "* End *" || e2e_fail "Track did not end"
e2e_capture | grep -qF "» OK «  : " || e2e_fail "no OK verdict for the clean file"
e2e_capture | grep -qF ">>>>>>> : C:" || e2e_fail "the infected file's line is missing"
[[ -f "$work/T/SUB/HOST.EXE" ]] || e2e_fail "C deleted the file"

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
