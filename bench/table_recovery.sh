#!/usr/bin/env bash
# Times kestrune against gbak -b -g on the same Firebird 3 database, at two
# scales, and prints wall time and peak memory side by side.
#   bench/table_recovery.sh [SMALL_SCALE] [LARGE_SCALE]     (defaults 0.1 and 1)
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
small=${1:-0.1}
large=${2:-1}

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_TESTS=OFF > /dev/null
cmake --build build -j2 --target kestrune > /dev/null

work=build/bench
mkdir -p "$work"

measure() {  # name, command...: prints "seconds peak-kB"
  local name=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/$name.time" "$@" > "$work/$name.out" 2>&1
  cat "$work/$name.time"
}

printf '%-7s %-9s %10s %10s %12s\n' scale tool wall_s peak_MB db_MB
for scale in "$small" "$large"; do
  db="$here/$work/bench-$scale.fdb"
  [ -f "$db" ] || bench/make_bench_database.sh "$db" "$scale"
  size_mb=$(( $(stat -c %s "$db") / 1048576 ))
  rm -rf "$work/out-$scale" "$work/backup-$scale.fbk"
  # Both read a file that the page cache already holds.
  cat "$db" > /dev/null
  read -r k_s k_kb < <(measure "kestrune-$scale" build/bin/kestrune "$db" "$work/out-$scale")
  read -r g_s g_kb < <(measure "gbak-$scale" gbak -b -g -user SYSDBA "$db" "$work/backup-$scale.fbk")
  printf '%-7s %-9s %10s %10d %12d\n' "$scale" kestrune "$k_s" $((k_kb / 1024)) "$size_mb"
  printf '%-7s %-9s %10s %10d %12d\n' "$scale" "gbak -g" "$g_s" $((g_kb / 1024)) "$size_mb"
done
