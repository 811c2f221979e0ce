#!/usr/bin/env bash
# Long work in Track and Sample. Track: a large (sparse) file that ends with
# the sample has its "Checking" line on the screen while it is searched; ESC
# pushed then leaves the sample-found alert up until its own key, and the
# walk ends "* Aborted *" without the file after it. Sample: the progress
# marks of a long synchronisation appear one by one, under " Please wait... ".
source "$E2E_LIB"

e2e_workdir
tree="$work/t"
mkdir -p "$tree/SUB"
printf 'clean\n' >"$tree/SUB/LATER.COM"
big="$tree/BIG.EXE"
shown_big=${big//\//\\}
sample='a virus body at the very end'
# Every byte to 255 minus its value: the sample file stores its bytes so.
complement() { LC_ALL=C tr '\000-\377' "$(printf '\\%03o' $(seq 255 -1 0))"; }
printf '%s' "$sample" | complement >"$work/V.S1"
printf '%-40s%-40s\x05%-75s' "$tree" "CRC.CHK" "EXECOM" >"$work/kavor.cfg"

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"

found="The sample has been"
# track_until_alert: starts Track with the sample and waits for its alert;
# fails when the walk ends without one.
track_until_alert() {
  e2e_keys t
  e2e_wait_for "ENTER to start search" || e2e_fail "no Track menu"
  e2e_keys 1
  e2e_wait_for "$found" 60 || e2e_fail "no sample-found alert"
}

# --- the big file made large enough that its search takes a second or more
# on this build ---
size=$((256 << 20))
for (( ; ; size *= 2)); do
  truncate -s 0 "$big"
  truncate -s "$size" "$big"
  printf '%s' "$sample" >>"$big"
  start=$(date +%s%N)
  track_until_alert
  took=$((($(date +%s%N) - start) / 1000000))
  e2e_keys c
  e2e_wait_for "* End *" 20 || e2e_fail "Track did not end after C"
  echo "a search over $((size >> 20)) MiB took $took ms"
  ((took >= 1000 || size >= (64 << 30))) && break
done

# --- the file's line while it is searched; ESC then. Twice the size, for a
# margin on a busy machine ---
truncate -s 0 "$big"
truncate -s $((size * 2)) "$big"
printf '%s' "$sample" >>"$big"
e2e_keys t
e2e_wait_for "ENTER to start search" || e2e_fail "no Track menu"
e2e_keys 1
e2e_wait_for "Checking : $shown_big" || e2e_fail "no Checking line"
e2e_capture | grep -qF "$found" && e2e_fail "the search ended before its line was seen"
e2e_keys Escape
e2e_wait_for "$found" 60 || e2e_fail "ESC kept the alert from showing"
sleep 0.5
e2e_capture | grep -qF "$found" || e2e_fail "the alert did not wait for its own key"
e2e_capture | grep -qF ">>>>>>> : $shown_big" || e2e_fail "no found mark on the file's line"
e2e_keys c
e2e_wait_for "* Aborted *" 20 || e2e_fail "Track did not end Aborted after ESC"
e2e_capture | grep -qF "LATER.COM" && e2e_fail "the walk went on after ESC"
rm -f "$big"

# --- Sample: two copies without a shared stretch, large enough that each
# window's slide over the modified file takes a while ---
head -c $((3 << 20)) /dev/urandom >"$work/REF.COM"
head -c $((4 << 20)) /dev/urandom >"$work/MOD.COM"
e2e_keys s
e2e_wait_for "Modified File Name/Path" || e2e_fail "no Sample dialog"
e2e_keys -l 'MOD.COM'
e2e_keys Enter
e2e_keys -l 'REF.COM'
e2e_keys Enter
mark="▬"
marks() { e2e_capture | grep -o "$mark" | wc -l; }
sync_start=$(date +%s%N)
e2e_wait_for "Synchronizing files $mark" 20 || e2e_fail "no first mark"
first=$(marks)
e2e_capture | grep -qF " Please wait... " || e2e_fail "no Please wait hint with the first mark"
e2e_wait_for "Lots of discrepancies; aborting." 60 || e2e_fail "the synchronisation did not end"
last=$(marks)
echo "marks: $first at the first capture, $last at the end, after $((($(date +%s%N) - sync_start) / 1000000)) ms"
((first < last)) || e2e_fail "the marks came all at once ($first, then $last)"
((last == 11)) || e2e_fail "$last marks instead of 11"

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
