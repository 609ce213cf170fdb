#!/bin/sh
# Compares what the inputs of one fuzz target cost in two fuzz builds (say,
# before and after a change to a decoder): each build's <target>_replay runs
# the same folder of inputs in process, without the search, the two builds
# taking turns so that the machine's own swings fall on both. Prints each
# turn's best round, inputs a second. A search's figure (fuzz-all.sh) is no
# measure of such a change: it moves with the inputs the search grows.
#
#   bench/fuzz_replay.sh <fuzz build A> <fuzz build B> <target> <inputs folder> [turns]
#
# A fuzz build is <build>/tests/fuzz/bin; a target's grown inputs are in
# <work>/<target>/corpus after fuzz-all.sh.
set -eu
if [ $# -lt 4 ]; then
  echo "usage: fuzz_replay.sh <fuzz build A> <fuzz build B> <target> <inputs folder> [turns]" >&2
  exit 2
fi
first=$1 second=$2 target=$3 inputs=$4 turns=${5:-3}
turn=1
while [ "$turn" -le "$turns" ]; do
  for build in "$first" "$second"; do
    printf '%s: ' "$build"
    "$build/${target}_replay" "$inputs" 3
  done
  turn=$((turn + 1))
done
