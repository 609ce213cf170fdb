#!/usr/bin/env bash
# Cross-builds the Windows programs with Debian's mingw-w64 into
# BUILD_DIR/bin: vorldll.dll, kestrune.exe, kestrune-damage.exe and
# vorl_udf.dll, with the C++ runtime linked in, so that the folder runs on a
# plain Windows. Installs mingw-w64 and wine when missing.
#
# usage: scripts/build-windows.sh [--tests] [BUILD_DIR]
#   --tests    also builds the engine's tests that run as Windows programs
#              (GoogleTest built for mingw from Debian's googletest sources)
# BUILD_DIR defaults to build-windows; KESTRUNE_JOBS sets the build's jobs;
# KESTRUNE_CORPUS_DIR, when set, is the sample files' folder the tests read.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"

tests=OFF
if [ "${1:-}" = "--tests" ]; then
  tests=ON
  shift
fi
build_dir="$(realpath -m "${1:-build-windows}")"

# firebird-dev holds the ibase.h the function library is built against;
# googletest the sources the Windows tests build GoogleTest from.
packages=(g++-mingw-w64-x86-64-posix wine wine64 cmake ninja-build firebird-dev googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DKESTRUNE_WIZARD=OFF -DKESTRUNE_TESTS="$tests" \
  ${KESTRUNE_CORPUS_DIR:+-DKESTRUNE_CORPUS_DIR="$KESTRUNE_CORPUS_DIR"} >/dev/null
cmake --build "$build_dir" -j "${KESTRUNE_JOBS:-$(nproc)}"
for file in vorldll.dll kestrune.exe kestrune-damage.exe vorl_udf.dll; do
  [ -f "$build_dir/bin/$file" ] || { echo "build-windows: $file was not built" >&2; exit 1; }
done
