#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the rebuild of recovered
# folders need. Safe to run again: it only asks apt for what is missing.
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
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

if (($# > 0)); then
  "$(dirname "$0")/install-firebird4.sh" "$1" >/dev/null
fi
