#!/usr/bin/env bash
# A damage campaign: about 250 damaged copies of each corpus file and of the
# EMPLOYEE sample (made by Firebird 3 from its examples script), bit flips of
# 1, 10 and 100 bits, truncations, page runs over 1-5 % of the pages, appended
# and concatenated files and special inputs, each recovered by kestrune with a
# timeout. It sums exit codes, hangs, sanitizer reports, writes to the input,
# "Good" ratings and exit 0 where a table lost rows, and altered rows flagged
# suspect or not; damage_campaign.py says how rows are compared.
#   KESTRUNE_BIN=DIR bench/damage_campaign.sh [WORK] [JOBS]
#   (KESTRUNE_BIN holds kestrune and kestrune-damage, default build/bin; WORK
#   defaults to /tmp/kestrune-damage-campaign, JOBS to 8; CAMPAIGN_FILES
#   narrows the files, e.g. "employee fb30_test_ods12_1"; CAMPAIGN_TIMEOUT is
#   the seconds a run may take before it counts as a hang, default 60)
set -uo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
bin=${KESTRUNE_BIN:-$here/build/bin}
work=${1:-/tmp/kestrune-damage-campaign}
jobs=${2:-8}
corpus=${KESTRUNE_CORPUS_DIR:-$here/../shared/corpus}
for program in kestrune kestrune-damage; do
  [ -x "$bin/$program" ] || { echo "no $bin/$program" >&2; exit 2; }
done
rm -rf "$work"
mkdir -p "$work/runs"

. "$here/bench/private_firebird_root.sh"
private_firebird_root "$work/fbroot"

labels=""
for file in "$corpus"/*.fdb "$corpus"/*.gdb; do
  label=$(basename "${file%.*}")
  cp "$file" "$work/$label.fdb" && chmod u+w "$work/$label.fdb"
  labels="$labels $label"
done
zcat /usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz |
  sed "s|^create database .*|create database '$work/employee.fdb';|I" | isql-fb -q -user SYSDBA > /dev/null 2>&1
[ -f "$work/employee.fdb" ] && labels="$labels employee"
labels=${CAMPAIGN_FILES:-$labels}

# No compiled copies of the scripts left in the source tree.
export PYTHONDONTWRITEBYTECODE=1
py="$here/bench/damage_campaign.py"
for label in $labels; do
  python3 "$py" baseline "$bin/kestrune" "$work/$label.fdb" "$work/$label.baseline" || exit 1
done
start=$(date +%s)
# shellcheck disable=SC2086
python3 "$py" plan $labels |
  xargs -P "$jobs" -L 1 python3 "$py" run "$bin" "$work" $labels 2> "$work/errors.txt" |
  cat > "$work/results.jsonl"
echo "$(basename "$bin"): $(wc -l < "$work/results.jsonl") runs in $(( $(date +%s) - start )) s"
python3 "$py" report "$work/results.jsonl"
