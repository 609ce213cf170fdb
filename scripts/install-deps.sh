#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the rebuild of recovered
# folders need. Safe to run again: it only asks apt for what is missing.
#
# mingw-w64 and wine are for the Windows build and its tests under wine
# (scripts/build-windows.sh).
#
# usage: scripts/install-deps.sh [FIREBIRD4_DIR]
# With FIREBIRD4_DIR it also installs Firebird 4 there (scripts/install-firebird4.sh),
# which the tests use beside the system's Firebird 3.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  firebird3.0-utils firebird3.0-server-core firebird-dev firebird3.0-examples time
  qt6-base-dev
  python3-jsonschema python3-pip chromium
  e2fsprogs
)
# Without their recommendations: wine's would add the 32-bit wine and fonts,
# which the console programs under test never use.
windows_packages=(g++-mingw-w64-x86-64-posix wine wine64)

# Installs those of the packages not installed yet; the first arguments up
# to "--" go to apt-get install.
install_missing() {
  local options=()
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  [ -n "${apt_updated:-}" ] || "${sudo_cmd[@]}" apt-get update -qq
  apt_updated=1
  "${sudo_cmd[@]}" apt-get install -y -qq "${options[@]}" "${missing[@]}"
}

install_missing -- "${packages[@]}"
install_missing --no-install-recommends -- "${windows_packages[@]}"

if (($# > 0)); then
  "$(dirname "$0")/install-firebird4.sh" "$1" >/dev/null
fi
