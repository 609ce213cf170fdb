#!/usr/bin/env bash
# Prints issue 33's table for the benchmark database at the given scales, on
# all cores and on two (taskset -c 0,1): kestrune against gbak -b -g, the
# whole salvage (kestrune, then vorl_exec --batch) against backup and
# restore (gbak -b -g, then gbak -c), the bytes kestrune writes, and the
# peak memory of kestrune and vorl_exec. Each pair runs REPEAT times (3
# unless set) in alternating order on a file the page cache holds, and the
# table takes the medians.
#   bench/salvage_speed.sh [SCALE ...]          (default 0.25)
#   REPEAT=5 bench/salvage_speed.sh 0.25 1 4
# Scale 1 needs several GB of disk while it runs; everything written is
# removed at the end, the generated databases included.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
scales=("$@")
((${#scales[@]})) || scales=(0.25)
repeat=${REPEAT:-3}

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_TESTS=OFF > /dev/null
cmake --build build -j2 --target kestrune vorl_exec vorl_udf > /dev/null

work=$here/build/bench-salvage
rm -rf "$work"
mkdir -p "$work"
chmod 777 "$work"  # the embedded server may run as another user
trap 'rm -rf "$work"' EXIT

# cpus, name, command...: appends "seconds peak-kB" to $work/name.times.
measure() {
  local cpus=$1 name=$2
  shift 2
  local pin=()
  [ "$cpus" = all ] || pin=(taskset -c "$cpus")
  "${pin[@]}" /usr/bin/time -f "%e %M" -o "$work/$name.time" "$@" > "$work/$name.out" 2>&1 ||
    { echo "$name failed:" >&2; tail -n 20 "$work/$name.out" >&2; exit 1; }
  cat "$work/$name.time" >> "$work/$name.times"
}

# name, column (1 seconds, 2 peak kB): the median of its runs.
median() { sort -n -k"$2" "$work/$1.times" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

printf '%-6s %-5s %8s %12s %12s %8s %11s %8s %8s\n' scale cores file_MB kestrune/gbak salvage/b+c written_MB "x file" kes_MB vorl_MB
for scale in "${scales[@]}"; do
  db=$work/bench-$scale.fdb
  bench/make_bench_database.sh "$db" "$scale" > /dev/null
  size=$(stat -c %s "$db")
  for cpus in all 0,1; do
    rm -f "$work"/*.times
    for ((run = 0; run < repeat; ++run)); do
      cat "$db" > /dev/null  # every step reads a file the page cache holds
      # Alternating order: neither side always finds the other's writes
      # still being flushed.
      steps=(kestrune gbak)
      ((run % 2 == 0)) || steps=(gbak kestrune)
      for step in "${steps[@]}"; do
        if [ "$step" = kestrune ]; then
          rm -rf "$work/out"
          measure "$cpus" kestrune build/bin/kestrune "$db" "$work/out"
          folder=$(ls -d "$work/out"/Recovered\ * | head -n 1)
          written=$(du -sb "$folder" | cut -f1)
          measure "$cpus" vorl_exec build/bin/vorl_exec --batch "$folder/"
        else
          rm -f "$work/backup.fbk" "$work/restored.fdb"
          measure "$cpus" gbak-b gbak -b -g -user SYSDBA "$db" "$work/backup.fbk"
          measure "$cpus" gbak-c gbak -c -user SYSDBA "$work/backup.fbk" "$work/restored.fdb"
        fi
      done
    done
    k=$(median kestrune 1) v=$(median vorl_exec 1) b=$(median gbak-b 1) c=$(median gbak-c 1)
    printf '%-6s %-5s %8d %12s %12s %8d %11s %8d %8d\n' "$scale" "$cpus" $((size / 1048576)) "$(ratio "$k" "$b")" \
      "$(ratio "$(awk -v a="$k" -v b="$v" 'BEGIN { print a + b }')" "$(awk -v a="$b" -v b="$c" 'BEGIN { print a + b }')")" \
      $((written / 1048576)) "$(ratio "$written" "$size")" $(($(median kestrune 2) / 1024)) $(($(median vorl_exec 2) / 1024))
    echo "       seconds (medians of $repeat): kestrune $k, vorl_exec $v, gbak -b -g $b, gbak -c $c" >&2
  done
  rm -rf "$work/out" "$work"/*.fbk "$work"/*.fdb
done
