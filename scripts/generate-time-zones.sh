#!/usr/bin/env bash
# Writes engine/scripts/time_zone_names.inc: the region time zones of
# Firebird 4 by id, as the RDB$TIME_ZONES of a database it creates lists
# them. Ids count down from 65535 without gaps; a later Firebird appends new
# regions below the lowest id, so a regenerated table keeps the old ids.
#
# KESTRUNE_FIREBIRD4_BIN names the folder of Firebird 4's programs (isql4 or
# isql-fb there); build-test/firebird4/bin, where the test run installs it, when unset.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
output=$root/engine/scripts/time_zone_names.inc
bin=${KESTRUNE_FIREBIRD4_BIN:-$root/build-test/firebird4/bin}
isql=
for candidate in "$bin/isql4" "$bin/isql-fb" "$bin/isql"; do
  if [ -x "$candidate" ]; then isql=$candidate; break; fi
done
[ -n "$isql" ] || { echo "no isql of Firebird 4 in $bin" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 777 "$work"

listing=$("$isql" -user SYSDBA -q <<SQL
create database '$work/zones.fdb';
set heading off;
select 'VERSION ' || rdb\$get_context('SYSTEM', 'ENGINE_VERSION') from rdb\$database;
select rdb\$time_zone_id || ' ' || trim(rdb\$time_zone_name) from rdb\$time_zones order by rdb\$time_zone_id desc;
SQL
)

version=$(awk '$1 == "VERSION" { print $2 }' <<<"$listing")
[[ "$version" == 4.* ]] || { echo "$isql is not Firebird 4 (engine version '$version')" >&2; exit 1; }

{
  echo "// Region time zones of Firebird $version by id, from 65535 down, as its"
  echo "// RDB\$TIME_ZONES lists them. Written by scripts/generate-time-zones.sh."
  awk -v expected=65535 '
    $1 ~ /^[0-9]+$/ && NF == 2 {
      if ($1 != expected) { print "gap in the zone ids at " $1 > "/dev/stderr"; exit 1 }
      printf "\"%s\",\n", $2
      expected--
    }
    END { if (expected == 65535) { print "no zones listed" > "/dev/stderr"; exit 1 } }
  ' <<<"$listing"
} > "$work/names.inc"
mv "$work/names.inc" "$output"
echo "$(grep -c '^"' "$output") zones written to $output"
