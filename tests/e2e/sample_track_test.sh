#!/usr/bin/env bash
# Sample cuts the appended code out of an infected copy of a program into
# INFECT.s1, complemented; Track with that sample finds it in a copy of the
# infected program in a tree, shows the sample-found alert, and after C ends
# the walk with the clean file's OK verdict beside it.
source "$E2E_LIB"

work=$(mktemp -d /tmp/kvXXXXXX)
trap 'e2e_stop; rm -rf "$work"' EXIT
# Program bytes below 0x80, virus bytes from 0x80 up.
head -c 3000 /dev/urandom | tr '\200-\377' '\000-\177' >"$work/CLEAN.COM"
head -c 500 /dev/urandom | tr '\000-\177' '\200-\377' >"$work/virus.bin"
cat "$work/CLEAN.COM" "$work/virus.bin" >"$work/INFECT.COM"
mkdir -p "$work/T/SUB"
cp "$work/CLEAN.COM" "$work/T/OK.COM"
cp "$work/INFECT.COM" "$work/T/SUB/HOST.EXE"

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
cmp -s "$work/INFECT.s1" <(tr '\000-\377' '\377\376\375\374\373\372\371\370\367\366\365\364\363\362\361\360\357\356\355\354\353\352\351\350\347\346\345\344\343\342\341\340\337\336\335\334\333\332\331\330\327\326\325\324\323\322\321\320\317\316\315\314\313\312\311\310\307\306\305\304\303\302\301\300\277\276\275\274\273\272\271\270\267\266\265\264\263\262\261\260\257\256\255\254\253\252\251\250\247\246\245\244\243\242\241\240\237\236\235\234\233\232\231\230\227\226\225\224\223\222\221\220\217\216\215\214\213\212\211\210\207\206\205\204\203\202\201\200\177\176\175\174\173\172\171\170\167\166\165\164\163\162\161\160\157\156\155\154\153\152\151\150\147\146\145\144\143\142\141\140\137\136\135\134\133\132\131\130\127\126\125\124\123\122\121\120\117\116\115\114\113\112\111\110\107\106\105\104\103\102\101\100\077\076\075\074\073\072\071\070\067\066\065\064\063\062\061\060\057\056\055\054\053\052\051\050\047\046\045\044\043\042\041\040\037\036\035\034\033\032\031\030\027\026\025\024\023\022\021\020\017\016\015\014\013\012\011\010\007\006\005\004\003\002\001\000' <"$work/virus.bin") ||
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
