#!/usr/bin/env bash
# Every single-page damage of the EMPLOYEE sample (made by Firebird 3 from
# its examples script, or as employee5 by Firebird 5 from the same script)
# and of the corpus's Firebird 3 file, zero and random fill: rows back of the ceiling, altered rows, tables whose layout was
# inferred, and the pages that cost most. See page_damage_sweep.py for what
# each figure means. About 0.3 s a page and fill on an idle machine.
#   bench/page_damage_sweep.sh [BUILD_DIR] [FILES] [FILLS]
#   (defaults build-sweep-rel, "employee fb30", "zero,random"; the work
#   folder is BUILD_DIR/page-sweep$SWEEP_TAG; SWEEP_PAGES=0,3,8 sweeps
#   those pages only; employee5 takes Firebird 5 from KESTRUNE_FIREBIRD5_ROOT,
#   by default build-test/firebird5, made by scripts/install-firebird5.sh)
set -uo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
build=${1:-build-sweep-rel}
case $build in /*) ;; *) build="$here/$build" ;; esac
files=${2:-employee fb30}
fills=${3:-zero,random}
corpus=${KESTRUNE_CORPUS_DIR:-$here/../shared/corpus}

# KESTRUNE_BIN names a folder of programs already built (kestrune and
# kestrune-damage), e.g. a copy kept from before a change.
if [ -n "${KESTRUNE_BIN:-}" ]; then
  bin=$KESTRUNE_BIN
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_SANITIZE=OFF \
    -DKESTRUNE_TESTS=OFF -DKESTRUNE_WIZARD=OFF > /dev/null
  cmake --build "$build" -j1 --target kestrune kestrune-damage > /dev/null || exit 1
  bin="$build/bin"
fi
work="$build/page-sweep${SWEEP_TAG:-}"
rm -rf "$work"
mkdir -p "$work"

. "$here/bench/private_firebird_root.sh"
private_firebird_root "$work/fbroot"

for name in $files; do
  case $name in
    employee)
      db="$work/employee.fdb"
      zcat /usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz |
        sed "s|^create database .*|create database '$db';|I" | isql-fb -q -user SYSDBA > /dev/null 2>&1 ;;
    employee5)
      db="$work/employee5.fdb"
      five="${KESTRUNE_FIREBIRD5_ROOT:-$here/build-test/firebird5}"
      [ -x "$five/bin/isql5" ] || { echo "no Firebird 5 in $five: run scripts/install-firebird5.sh" >&2; exit 2; }
      # A private root of copies: Firebird 5's isql keeps a FIREBIRD whose
      # engine is its own, and the installed root stays untouched.
      mkdir -p "$work/fb5root/lock" "$work/fb5root/tmp"
      cp -r "$five/plugins" "$five/intl" "$five/tzdata" "$five/firebird.msg" "$five/plugins.conf" "$work/fb5root/"
      grep -v '^SecurityDatabase\|^UdfAccess' "$five/firebird.conf" > "$work/fb5root/firebird.conf"
      zcat /usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz |
        sed "s|^create database .*|create database '$db';|I" |
        FIREBIRD="$work/fb5root" FIREBIRD_LOCK="$work/fb5root/lock" FIREBIRD_TMP="$work/fb5root/tmp" \
          "$five/bin/isql5" -q -user SYSDBA > /dev/null 2>&1
      [ -f "$db" ] || { echo "Firebird 5 did not make $db" >&2; exit 2; } ;;
    fb30)
      db="$work/fb30.fdb"
      cp "$corpus/fb30_test_ods12_1.fdb" "$db" && chmod u+w "$db" ;;
    *) echo "unknown file $name" >&2; exit 2 ;;
  esac
  python3 bench/page_damage_sweep.py "$bin/kestrune" "$bin/kestrune-damage" "$db" "$work/$name" "$name" "$fills" "${SWEEP_PAGES:-}"
done
