#!/usr/bin/env bash
# Paths: type a Source Path, ENTER twice, answer Y: kavor.cfg is written
# (156 bytes, read-only), the screen is whole again, and the next start in
# that directory shows the saved path in the dialog. A save that cannot be
# made is reported.
source "$E2E_LIB"

e2e_workdir

start_kavor() {
  e2e_start "$work" "$BUILD_DIR/kavor"
  e2e_wait_for "To make a selection" || e2e_fail "no main screen"
}

quit_kavor() {
  e2e_keys q
  e2e_wait_for "[exit 0]" || e2e_fail "Quit did not end the program with 0"
  e2e_tmux kill-session -t "$E2E_SESSION"
}

start_kavor
before=$(e2e_capture)

e2e_keys p
e2e_wait_for "Enter Source Path" || e2e_fail "no Paths dialog"
e2e_wait_for "Push ENTER after an entry" || e2e_fail "no entry hint"
e2e_keys -l 'C:\DOS'
e2e_keys Enter Enter
e2e_wait_for "Save paths in" || e2e_fail "no save question"
e2e_wait_for "Type Y for Yes" || e2e_fail "no question hint"
e2e_keys Y Enter
e2e_wait_for "To make a selection" || e2e_fail "the dialog did not close"

cfg="$work/kavor.cfg"
[[ -f "$cfg" ]] || e2e_fail "kavor.cfg was not written"
[[ $(stat -c %s "$cfg") == 156 ]] || e2e_fail "kavor.cfg is $(stat -c %s "$cfg") bytes, not 156"
((8#$(stat -c %a "$cfg") & 0222)) && e2e_fail "kavor.cfg is not read-only ($(stat -c %a "$cfg"))"
expected=$(printf '%-40s%-40s' 'C:/DOS' 'CRC.CHK')
[[ $(head -c 80 "$cfg") == "$expected" ]] || e2e_fail "wrong paths stored: $(head -c 80 "$cfg")"
[[ $(od -An -tu1 -j80 -N1 "$cfg" | tr -d ' ') == 5 ]] || e2e_fail "speed byte is not 5"

# The slide back leaves the main screen as it was before the dialog.
[[ $(e2e_capture) == "$before" ]] || {
  diff <(echo "$before") <(e2e_capture) >&2 || true
  e2e_fail "the screen after the dialog differs from the main screen"
}
quit_kavor

start_kavor
e2e_keys p
e2e_wait_for "Enter Source Path" || e2e_fail "no Paths dialog on the second start"
e2e_capture | grep -qF '│C:\DOS ' || e2e_fail "the saved Source Path is not shown"
e2e_keys Enter Enter
e2e_wait_for "Save paths in" || e2e_fail "no save question on the second start"
e2e_keys n Enter
e2e_wait_for "To make a selection" || e2e_fail "the second dialog did not close"
quit_kavor

# A directory named kavor.cfg: the save fails and the main loop says so.
rm -rf "$work"/*
mkdir "$work/kavor.cfg"
start_kavor
e2e_keys p
e2e_wait_for "Enter Source Path" || e2e_fail "no Paths dialog in the failing directory"
e2e_keys Enter Enter
e2e_wait_for "Save paths in" || e2e_fail "no save question in the failing directory"
e2e_keys y Enter
e2e_wait_for "Configuration file error" || e2e_fail "a failed save was not reported"
quit_kavor
echo "PASS"
