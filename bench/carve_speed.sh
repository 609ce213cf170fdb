#!/usr/bin/env bash
# Times kestrune --carve's search for pages against reading the same image
# with cat, both on a warm page cache, run alternately. The image holds no
# database, so the run is the search alone: one sequential read in large
# blocks and the page test at every 512-byte step. Half the image is random
# bytes (where the test goes furthest before refusing a step), half zeros.
#   bench/carve_speed.sh [SIZE_GB] [ROUNDS]     (defaults 4 and 3)
# Needs SIZE_GB of free disk and of page cache to be a warm-cache figure;
# everything written is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
size_gb=${1:-4}
rounds=${2:-3}

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_TESTS=OFF > /dev/null
cmake --build build-release -j3 --target kestrune > /dev/null

work=$here/build-release/bench-carve
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
image=$work/disk.img
half_mb=$((size_gb * 512))
head -c "${half_mb}M" /dev/urandom > "$image"
head -c "${half_mb}M" /dev/zero >> "$image"
cat "$image" > /dev/null  # warm the cache

seconds() { /usr/bin/time -f "%e" -o "$work/time" "$@" > /dev/null 2>&1 || true; tail -n 1 "$work/time"; }

printf '%-6s %10s %10s %8s\n' round cat search ratio
for round in $(seq 1 "$rounds"); do
  read_time=$(seconds cat "$image")
  rm -rf "$work/out"
  search_time=$(seconds build-release/bin/kestrune --carve "$image" "$work/out")
  printf '%-6s %10s %10s %8s\n' "$round" "$read_time" "$search_time" \
    "$(awk -v a="$search_time" -v b="$read_time" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')"
done
