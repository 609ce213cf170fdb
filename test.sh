#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

# Firebird 4 and 5 go into the build tree, where a second run finds them at once.
scripts/install-deps.sh build-test/firebird4
scripts/install-firebird5.sh build-test/firebird5 build-test/firebird4 >/dev/null
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_SANITIZE=ON \
  -DKESTRUNE_FIREBIRD4_ROOT="$PWD/build-test/firebird4" -DKESTRUNE_FIREBIRD5_ROOT="$PWD/build-test/firebird5"
cmake --build build-test -j2
cd build-test
ctest --output-on-failure -j2 --timeout 900
