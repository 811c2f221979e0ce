#!/usr/bin/env bash
# Links in the way of the program, as the issue's new user met them: a tree
# holding a link to a file outside it is locked without touching that file;
# W refuses a CRC.CHK that is a link, and a save of the Paths refuses a
# kavor.cfg that is one; the files they point to keep their bytes and mode.
source "$E2E_LIB"

e2e_workdir
mkdir -p "$work/T" "$work/OUT"
printf 'inside' >"$work/T/IN.EXE"
printf 'outside target' >"$work/OUT/target.exe"
printf 'victim one' >"$work/OUT/victim.txt"
printf 'victim two' >"$work/OUT/victim2.txt"
chmod 0644 "$work/OUT/target.exe" "$work/OUT/victim.txt" "$work/OUT/victim2.txt"
ln -s "$work/OUT/target.exe" "$work/T/filelink.exe"
ln -s "$work/OUT/victim.txt" "$work/CRC.CHK"
ln -s "$work/OUT/victim2.txt" "$work/kavor.cfg"

same() { [[ $(cat "$1") == "$2" && $(stat -c %a "$1") == 644 ]]; }

e2e_start "$work" "$BUILD_DIR/kavor"
e2e_wait_for "To make a selection" || e2e_fail "no main screen"

e2e_keys l
e2e_wait_for "File or Dir. :" || e2e_fail "no File or Dir. box"
e2e_keys -l "C:${work//\//\\}\\T\\"
e2e_keys Enter
e2e_wait_for "* End *" || e2e_fail "Lock did not end"
[[ $(stat -c %a "$work/T/IN.EXE") == 444 ]] || e2e_fail "IN.EXE was not locked"
same "$work/OUT/target.exe" "outside target" || e2e_fail "the link's target was changed"
e2e_capture | grep -qF "filelink" && e2e_fail "the link was given a line"

e2e_keys w
e2e_wait_for "Impossible to open CRCs file" || e2e_fail "W wrote through the CRC.CHK link"
same "$work/OUT/victim.txt" "victim one" || e2e_fail "the CRC.CHK link's target was changed"

e2e_keys p
e2e_wait_for "Enter Source Path" || e2e_fail "no Paths dialog"
e2e_keys Enter Enter
e2e_wait_for "(Y,N)" || e2e_fail "no save question"
e2e_keys y Enter
e2e_wait_for "Configuration file error" || e2e_fail "the save wrote through the kavor.cfg link"
same "$work/OUT/victim2.txt" "victim two" || e2e_fail "the kavor.cfg link's target was changed"
[[ -L "$work/kavor.cfg" && -L "$work/CRC.CHK" && -L "$work/T/filelink.exe" ]] ||
  e2e_fail "a link was replaced"

e2e_keys q
e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
echo "PASS"
