#!/usr/bin/env bash
# cmake --install into a temporary prefix and the Debian package unpacked by
# dpkg into a temporary root: the installed programs keep their stamp and
# pass their self-check, the manual pages render without warnings, lintian
# passes the package, and the programs, the pages and the package tell the
# same version.
set -euo pipefail
: "${BUILD_DIR:?}" "${SOURCE_DIR:?}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# self_check PROGRAM: a run with a wrong switch shows the self-check passed
# before the switch error.
self_check() {
  local out status=0
  out=$(cd "$tmp" && "$1" /x) || status=$?
  [ "$status" -eq 5 ] || fail "$1 /x ended with $status"
  [ "$out" = $'\nVerifying program file...\nProgram file verified.\nSwitch error; use /f FILENAME to filter, /m for monochrome.' ] ||
    fail "$1 /x said: $out"
}

# kvf_self_check PROGRAM: its self-check passes silently, so a wrong switch
# says only the switch error.
kvf_self_check() {
  local out status=0
  out=$(cd "$tmp" && "$1" /x) || status=$?
  [ "$status" -eq 5 ] || fail "$1 /x ended with $status"
  [ "$out" = $'\nSwitch error; use /f FILENAME' ] || fail "$1 /x said: $out"
}

prefix="$tmp/prefix"
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
self_check "$prefix/bin/kavor"
cmp -s "$prefix/bin/kavor" "$BUILD_DIR/kavor" || fail "the installed kavor differs from the built one"
if [ -f "$BUILD_DIR/kvf" ]; then
  [ -x "$prefix/bin/kvf" ] || fail "kvf is not installed"
  cmp -s "$prefix/bin/kvf" "$BUILD_DIR/kvf" || fail "the installed kvf differs from the built one"
  kvf_self_check "$prefix/bin/kvf"
  # And it filters a program: its record's CRC of 0 draws the alert, U
  # writes the right one, and the next request runs the program. (The first
  # record is the interpreter's, as Write makes it.)
  printf '#!/bin/sh\necho "ran $*" > "%s/ran"\n' "$tmp" > "$tmp/HELLO.EXE"
  chmod 755 "$tmp/HELLO.EXE"
  printf '\001%s %-6u\n%s %-6u\n' /COMMAND.COM 0 "$tmp/HELLO.EXE" 0 > "$tmp/CRC.CHK"
  (cd "$tmp" && echo u | "$prefix/bin/kvf" /f HELLO.EXE > /dev/null)
  [ ! -e "$tmp/ran" ] || fail "kvf ran a changed program"
  (cd "$tmp" && "$prefix/bin/kvf" /f HELLO.EXE one two < /dev/null > /dev/null)
  [ "$(cat "$tmp/ran" 2>/dev/null)" = "ran one two" ] || fail "the installed kvf did not run the checked program"
fi

for page in kavor kvf; do
  file="$prefix/share/man/man1/$page.1.gz"
  [ -f "$file" ] || fail "no manual page $page(1)"
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1) warns: $warnings"
  MANWIDTH=80 man -l "$file" 2>/dev/null | grep -q "^SYNOPSIS" || fail "$page(1) has no SYNOPSIS"
done

# The Debian package: lintian finds nothing but what the package overrides
# with its reason (the unstripped programs), and dpkg-shlibdeps gave the
# dependencies.
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$tmp/package" >/dev/null
deb=$(ls "$tmp"/package/kavor_*.deb)
command -v lintian >/dev/null || fail "lintian is not installed (tools/setup.sh installs it)"
findings=$(lintian --fail-on error,warning "$deb" 2>/dev/null) || fail "lintian: $findings"
[ -z "$findings" ] || fail "lintian: $findings"
overridden=$(lintian --show-overrides --fail-on none "$deb" 2>/dev/null | grep '^O:' | sort)
[ "$overridden" = $'O: kavor: unstripped-binary-or-object [usr/bin/kavor]\nO: kavor: unstripped-binary-or-object [usr/bin/kvf]' ] ||
  fail "lintian overrides: $overridden"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *"libc6 (>= "* ]] || fail "the package's dependencies were not computed: $depends"
version=$(dpkg-deb -f "$deb" Version)

# Installed by dpkg into a root of its own.
root="$tmp/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >/dev/null 2>&1 ||
  fail "dpkg could not install $deb"
self_check "$root/usr/bin/kavor"
kvf_self_check "$root/usr/bin/kvf"
for program in kavor kvf; do
  said=$("$root/usr/bin/$program" --version | sed -n 1p)
  [ "$said" = "$program (KAVOR) $version" ] || fail "$program --version says \"$said\", the package is $version"
  footer=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null | sed -n '$p')
  [[ $footer == "KAVOR $version "* ]] || fail "$program(1) ends with \"$footer\", the package is $version"
done
[ "$(zcat "$root/usr/share/doc/kavor/changelog.gz" | sed -n 1p)" = "kavor ($version) unstable; urgency=medium" ] ||
  fail "the changelog's last entry is not version $version"
echo "install: ok"
