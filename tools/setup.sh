#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the fuzzing
# need, when any is missing. Needs root (or sudo) only when something must
# be installed. With --bench also the reference tools that bench/compare
# measures KAVOR against (aide, ripgrep, strace); the program never needs
# them.
set -euo pipefail
# clang and its runtime libraries (libFuzzer, the sanitizers) build the
# fuzz targets; dpkg-dev (dpkg-shlibdeps) and lintian build and check the
# Debian package.
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev tmux man-db groff-base clang
          libclang-rt-dev dpkg-dev lintian)
if [ "${1:-}" = "--bench" ]; then
  packages+=(aide ripgrep strace)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Through env: sudo would drop an exported DEBIAN_FRONTEND, and a question
# of a package's set-up would then wait for an answer that never comes.
apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get -q)
"${apt[@]}" update </dev/null
"${apt[@]}" install -y "${missing[@]}" </dev/null
