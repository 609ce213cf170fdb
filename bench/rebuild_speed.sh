#!/usr/bin/env bash
# Times the whole salvage (kestrune, then vorl_exec --batch rebuilding a
# database from its folder) against Firebird's own backup and restore
# (gbak -b -g, then gbak -c) of the same Firebird 3 database, prints wall time
# and peak memory of each step and the ratio of the two totals, and checks
# that the rebuilt tables hold what the original's hold (row counts and a
# hash of every row, blobs included, computed by Firebird on both).
#   bench/rebuild_speed.sh [SCALE ...]          (defaults 0.25 and 1)
# Scale 1 needs several GB of disk while it runs; everything written is
# removed at the end, the generated databases included.
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
scales=("$@")
((${#scales[@]})) || scales=(0.25 1)

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_TESTS=OFF > /dev/null
cmake --build build -j2 --target kestrune vorl_exec vorl_udf > /dev/null

work=$here/build/bench-rebuild
rm -rf "$work"
mkdir -p "$work"
chmod 777 "$work"  # the embedded server may run as another user
trap 'rm -rf "$work"' EXIT

measure() {  # name, command...: prints "seconds peak-kB"
  local name=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/$name.time" "$@" > "$work/$name.out" 2>&1 ||
    { echo "$name failed:" >&2; tail -n 20 "$work/$name.out" >&2; exit 1; }
  cat "$work/$name.time"
}

# One line per table: its row count and the sum of a hash of each row (kept
# below a prime, so that the sums of millions of rows do not overflow).
fingerprint() {
  isql-fb -user SYSDBA -q "$1" <<'SQL'
set heading off;
select 'MIXED', count(*), sum(mod(hash(id || '|' || coalesce(name || '', '~') || '|' || coalesce(qty || '', '~') || '|' ||
  coalesce(amount || '', '~') || '|' || coalesce(price || '', '~') || '|' || coalesce(ratio || '', '~') || '|' ||
  coalesce(created || '', '~') || '|' || coalesce(born || '', '~') || '|' || coalesce(at_time || '', '~') || '|' ||
  coalesce(flag || '', '~') || '|' || coalesce(big || '', '~') || '|' || coalesce(code || '', '~') || '|' || coalesce(note || '', '~')),
  1000000007)) from mixed;
select 'DOCS', count(*), sum(mod(hash(id || '|' || coalesce(title || '', '~')), 1000000007)), sum(mod(hash(body), 1000000007)), sum(mod(hash(memo), 1000000007)) from docs;
SQL
}

seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a + b }'; }

printf '%-6s %-22s %9s %9s %8s\n' scale step wall_s peak_MB db_MB
for scale in "${scales[@]}"; do
  db=$work/bench-$scale.fdb
  bench/make_bench_database.sh "$db" "$scale" > /dev/null
  size_mb=$(($(stat -c %s "$db") / 1048576))
  cat "$db" > /dev/null  # every step reads a file the page cache holds

  read -r k_s k_kb < <(measure "kestrune-$scale" build/bin/kestrune "$db" "$work/out-$scale")
  folder=$(ls -d "$work/out-$scale"/Recovered\ * | head -n 1)
  read -r v_s v_kb < <(measure "vorl_exec-$scale" build/bin/vorl_exec --batch "$folder/")
  rebuilt=$folder/Recovered_bench-$scale.fdb
  read -r b_s b_kb < <(measure "gbak-b-$scale" gbak -b -g -user SYSDBA "$db" "$work/backup-$scale.fbk")
  read -r c_s c_kb < <(measure "gbak-c-$scale" gbak -c -user SYSDBA "$work/backup-$scale.fbk" "$work/restored-$scale.fdb")

  printf '%-6s %-22s %9s %9d %8d\n' "$scale" kestrune "$k_s" $((k_kb / 1024)) "$size_mb"
  printf '%-6s %-22s %9s %9d\n' "$scale" "vorl_exec --batch" "$v_s" $((v_kb / 1024))
  printf '%-6s %-22s %9s %9d\n' "$scale" "gbak -b -g" "$b_s" $((b_kb / 1024))
  printf '%-6s %-22s %9s %9d\n' "$scale" "gbak -c" "$c_s" $((c_kb / 1024))
  salvage=$(seconds "$k_s" "$v_s")
  gbak=$(seconds "$b_s" "$c_s")
  ratio=$(awk -v a="$salvage" -v b="$gbak" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }')
  echo "$scale salvage ${salvage} s, backup and restore ${gbak} s: ratio ${ratio}"
  if [ "$(fingerprint "$db")" = "$(fingerprint "$rebuilt")" ]; then
    echo "$scale rebuilt tables equal the original's (rows and hashes)"
  else
    echo "$scale rebuilt tables DIFFER from the original's:" >&2
    diff <(fingerprint "$db") <(fingerprint "$rebuilt") >&2 || true
  fi
  rm -rf "$work/out-$scale" "$work"/*-"$scale".f* "$db"
done
