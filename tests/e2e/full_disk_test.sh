#!/usr/bin/env bash
# W on a full disk, a real 64 KiB tmpfs of a private mount namespace: Write
# shows "Error writing file" and "* Aborted *", the old Archive stays byte
# for byte with no fresh file beside it, and the next V finds every file
# sound. Skipped, with a line that says why, where no mount can be had.
set -euo pipefail
if [[ ${1:-} != --inside ]]; then
  if [[ $(id -u) != 0 ]] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "SKIP: no private mount namespace here (needs root and unshare -m)"
    exit 77
  fi
  exec unshare -m --propagation private bash "$0" --inside
fi
source "$E2E_LIB"

e2e_workdir
disk="$work/d"
mkdir "$disk"
mount -t tmpfs -o size=64k tmpfs "$disk"
trap 'e2e_stop; umount "$disk" 2>/dev/null || true; e2e_cleanup' EXIT
tree="$disk/t"
mkdir -p "$tree/S"
for i in 1 2 3 4 5 6; do printf 'program %s' "$i" >"$tree/S/F0213$i.EXE"; done
printf '%-40s%-40s\x05%-75s' "$tree" "CRC.CHK" "EXECOM" >"$disk/kavor.cfg"

e2e_start "$disk" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"
e2e_keys w
e2e_wait_for "* End *" 20 || e2e_fail "the first Write did not end"
cp "$disk/CRC.CHK" "$work/old"

# The disk full to its last byte; then a changed file, so that the new
# Archive would differ from the old one.
dd if=/dev/zero of="$disk/FILLER" bs=4k 2>/dev/null || true
dd if=/dev/zero of="$disk/FILLER2" bs=1 2>/dev/null || true
printf 'changed' >"$tree/S/F02131.EXE" || true
e2e_keys c
e2e_keys w
e2e_wait_for "* Aborted *" 20 || e2e_fail "Write on the full disk did not abort"
e2e_capture | grep -qF -- "***** Error writing file *****" || e2e_fail "no Error writing file"
cmp -s "$work/old" "$disk/CRC.CHK" || {
  od -c "$disk/CRC.CHK" | tail -5 >&2
  e2e_fail "the old Archive was not kept byte for byte"
}
[[ ! -e $disk/CRC.CHK.new ]] || e2e_fail "the fresh file was left"

# The old Archive tells the truth: its files, as they were, are sound.
printf 'program 1' >"$tree/S/F02131.EXE"
e2e_keys v
e2e_wait_for "* End *" 20 || e2e_fail "Verify did not end"
e2e_capture | grep -qF -- "! OK !  : ${tree//\//\\}\\S\\F02131." || e2e_fail "the last file is not sound"
if e2e_capture | grep -qE -- ">>>>>>>|Damaged"; then e2e_fail "a false alert after the failed Write"; fi

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
