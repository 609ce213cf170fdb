#!/bin/sh
# Runs the decoders' fuzz targets one after another on one core, each for the
# same time, and prints per target the inputs run, inputs a second, the
# coverage (edges and features) and the findings. Exits 1 when any target
# found something; the inputs that did are in <work>/<target>/found.
#
#   fuzz-all.sh <fuzz build folder> <seeds folder> <work folder> <seconds> [target...]
#
# Without targets it runs all of them. Each target's corpus grows in
# <work>/<target>/corpus and is kept between runs; the seeds are only read.
set -u
if [ $# -lt 4 ]; then
  echo "usage: fuzz-all.sh <fuzz build folder> <seeds folder> <work folder> <seconds> [target...]" >&2
  exit 2
fi
build=$1 seeds=$2 work=$3 seconds=$4
shift 4
targets=${*:-"page record format blob version catalogue literal blr database delta carve"}
dictionaries=$(cd "$(dirname "$0")/../tests/fuzz/dictionaries" && pwd)

dictionary_of() {
  case $1 in
    format) echo "$dictionaries/format.dict" ;;
    literal) echo "$dictionaries/literal.dict" ;;
    blr) echo "$dictionaries/blr.dict" ;;
    *) echo "$dictionaries/pages.dict" ;;
  esac
}

# A whole database is far longer than the structures the other targets take.
# A system relation's rows need a page of them, the longest of which (16 KiB
# and the input's head) its seeds already are: longer inputs would only
# decode more rows of the same kind at a time.
longest_input_of() {
  case $1 in
    database) echo 1400000 ;;
    catalogue) echo 16400 ;;
    carve) echo 2000 ;;
    *) echo 300000 ;;
  esac
}

printf '%-10s %12s %9s %7s %8s %7s %s\n' target inputs exec/s edges features seconds findings
failed=0
for target in $targets; do
  mkdir -p "$work/$target/corpus" "$work/$target/found"
  log=$work/$target/last-run.log
  # A target without seeds of its own (carve lays out its image from the
  # input alone) starts from its corpus.
  target_seeds=$seeds/$target
  [ -d "$target_seeds" ] || target_seeds=
  started=$(date +%s)
  # The engine keeps its scratch files where QUELLMARKTMP says.
  QUELLMARKTMP=${QUELLMARKTMP:-$work} "$build/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len="$(longest_input_of "$target")" -print_final_stats=1 \
    -dict="$(dictionary_of "$target")" -artifact_prefix="$work/$target/found/" \
    "$work/$target/corpus" $target_seeds >"$log" 2>&1
  status=$?
  elapsed=$(($(date +%s) - started))
  inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  edges=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  features=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  findings=$(find "$work/$target/found" -type f | wc -l)
  # A target that stopped without leaving an input behind failed all the same.
  [ "$findings" -eq 0 ] && [ "$status" -ne 0 ] && findings="exit-$status"
  [ "$findings" = 0 ] || failed=1
  printf '%-10s %12s %9s %7s %8s %7s %s\n' "$target" "${inputs:-?}" "${speed:-?}" "${edges:-?}" "${features:-?}" \
    "$elapsed" "$findings"
done
exit $failed
