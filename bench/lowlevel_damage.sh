#!/usr/bin/env bash
# Rows brought back from damaged copies: kestrune (normal and low-level mode)
# against Firebird's own salvage path (gfix -mend, gbak -b -g, gbak -c), on
# the EMPLOYEE sample and on a database of several thousand rows per table.
# Each table's rows are matched against the original's as a multiset:
#   ok       equal to a row of the original;
#   partial  equal to a row of the original except for blob columns that are
#            NULL where the original has a blob (the blob was on a lost page);
#   wrong    anything else: a row that was never in the original (gbak -g
#            writes a lost blob as an empty blob, so its rows land here).
# "logged" counts kestrune's log lines for blobs it could not read.
# Damage classes: one pointer page of the largest table zeroed; 1%, 5%, 20%
# of all data pages zeroed (catalogue pages included); 20% of the user
# tables' data pages zeroed; random bytes in 1% of all pages.
#   [BENCH_DATABASES="employee rows"] bench/lowlevel_damage.sh [BUILD_DIR] [SEED]
#   (defaults build-lowlevel-rel, 1). A step that fails counts its rows as 0.
set -uo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
build=${1:-build-lowlevel-rel}
case $build in /*) ;; *) build="$here/$build" ;; esac
seed=${2:-1}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_SANITIZE=OFF \
  -DKESTRUNE_TESTS=OFF -DKESTRUNE_WIZARD=OFF > /dev/null
cmake --build "$build" -j2 --target kestrune kestrune-damage vorl_udf > /dev/null
bin="$build/bin"

work="$build/lowlevel-bench"
rm -rf "$work"
mkdir -p "$work"

# A private embedded Firebird root whose server loads our function library.
fbhome=$(dirname "$(find /usr/lib -name firebird.msg -path '*firebird/3.0*' | head -1)")
root="$work/fbroot"
mkdir -p "$root/UDF" "$root/lock" "$root/tmp"
for entry in firebird.msg plugins.conf plugins intl; do ln -s "$fbhome/$entry" "$root/$entry"; done
echo "UdfAccess = Restrict $root/UDF" > "$root/firebird.conf"
cp "$bin/libvorl_udf.so" "$root/UDF/vorl_udf.dll"
export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp"

isql() { isql-fb -q -user SYSDBA "$@"; }

make_employee() {  # path
  zcat /usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz |
    sed "s|^create database .*|create database '$1';|I" | isql > /dev/null 2>&1 || true
}

make_rows() {  # path: four tables of a few thousand rows, text blobs in two
  isql > /dev/null <<SQL
create database '$1' page_size 4096;
create table customers (id integer not null, name varchar(40), city varchar(30), since date, credit numeric(12,2));
create table orders (id integer not null, customer integer, placed timestamp, total double precision, note blob sub_type 1);
create table items (id integer not null, order_id integer, sku char(10), qty smallint, price numeric(9,2), flag boolean);
create table letters (id integer not null, subject varchar(80), body blob sub_type 1);
commit;
set term ^;
execute block as declare i integer = 0; begin
  while (i < 6000) do begin
    insert into customers values (:i, 'customer ' || :i, 'city ' || mod(:i, 97), dateadd(mod(:i, 9000) day to date '1990-01-01'), :i * 3.25);
    insert into orders values (:i, mod(:i * 7, 6000), dateadd(:i minute to timestamp '2020-01-01 08:00:00'), :i / 8.0e0,
      iif(mod(:i, 4) = 0, null, 'order note ' || :i || ' ' || lpad('', mod(:i, 120), 'o')));
    insert into items values (:i, mod(:i, 3000), 'SKU' || mod(:i, 500), mod(:i, 17), mod(:i, 1000) + 0.99, mod(:i, 3) = 0);
    insert into letters values (:i, 'letter ' || :i, 'Dear customer ' || :i || ', ' || lpad('', 200 + mod(:i * 31, 900), 'text '));
    i = i + 1;
  end
end^
set term ;^
commit;
SQL
}

user_tables() {  # db
  isql "$1" <<'SQL' | awk 'NF { print $1 }'
set heading off;
select trim(rdb$relation_name) from rdb$relations
 where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null order by 1;
SQL
}

# The select list of a table: blob columns as a hash of their content, so
# that one row is one line and a lost blob shows as <null>; array ids blanked.
column_list() {  # db table -> "select list" and, into $2.blobs, the blob columns
  isql "$1" <<SQL | awk 'NF { print $1, $2, $3 }'
set heading off;
select trim(rf.rdb\$field_name), f.rdb\$field_type, coalesce(f.rdb\$dimensions, 0)
  from rdb\$relation_fields rf join rdb\$fields f on f.rdb\$field_name = rf.rdb\$field_source
 where rf.rdb\$relation_name = '$2' order by rf.rdb\$field_position;
SQL
}

dump_table() {  # db table: one sorted line per row
  isql "$1" 2> /dev/null <<SQL | awk -v RS= '{ gsub(/[0-9a-f]+:[0-9a-f]+\n/, "id\n"); gsub(/\n/, "\x1f"); print }' | LC_ALL=C sort
set list on;
select ${selects[$2]} from "$2";
SQL
}

dump_all() {  # db folder
  mkdir -p "$2"
  for t in $tables; do dump_table "$1" "$t" > "$2/$t"; done
}

# ok, partial and wrong rows of one table: rebuilt rows against the
# original's. A rebuilt row that equals no remaining original row is partial
# when some remaining original row differs from it only in blob columns that
# the rebuilt row has NULL and the original has not.
classify() {  # original-dump rebuilt-dump "blob columns"
  awk -v blobs="$3" -v FS=$'\x1f' '
    BEGIN { n = split(blobs, names, " "); for (i = 1; i <= n; i++) isBlob[names[i]] = 1 }
    FNR == NR { left[$0]++; next }
    { if (left[$0] > 0) { left[$0]--; ok++ } else unmatched[++count] = $0 }
    END {
      for (i = 1; i <= count; i++) {
        fields = split(unmatched[i], row, FS)
        anyNull = 0
        for (k = 1; k <= fields; k++) {
          split(row[k], words, " ")
          name[k] = words[1]
          nullBlob[k] = (words[1] in isBlob) && row[k] ~ /<null>$/
          if (nullBlob[k]) anyNull = 1
        }
        found = 0
        if (anyNull) {
          for (candidate in left) {
            if (left[candidate] <= 0 || split(candidate, other, FS) != fields) continue
            same = 1; lost = 0
            for (k = 1; k <= fields; k++) {
              if (other[k] == row[k]) continue
              split(other[k], words, " ")
              if (nullBlob[k] && words[1] == name[k]) { lost = 1; continue }
              same = 0; break
            }
            if (same && lost) { left[candidate]--; found = 1; break }
          }
        }
        if (found) partial++; else wrong++
      }
      printf "%d %d %d\n", ok, partial, wrong
    }' "$1" "$2"
}

# ok, partial and wrong rows of a rebuilt database against the original's dumps.
score() {  # db|"" dumps-of-original
  local ok=0 partial=0 wrong=0 dumps="$work/score"
  rm -rf "$dumps"
  if [ -n "$1" ] && [ -f "$1" ]; then dump_all "$1" "$dumps"; else mkdir -p "$dumps"; fi
  for t in $tables; do
    touch "$dumps/$t"
    local o p w
    read -r o p w < <(classify "$2/$t" "$dumps/$t" "${blob_columns[$t]}")
    ok=$((ok + o)); partial=$((partial + p)); wrong=$((wrong + w))
  done
  echo "$ok $partial $wrong"
}

rebuild() {  # recovered folder -> path of the rebuilt database
  local folder=$1
  ( cd "$folder" && grep -o 'isql.exe -i .*' runme.bat | sed 's/isql.exe -i //' |
      while read -r script; do isql -i "$script" > /dev/null 2>&1 || true; done )
  ls "$folder"/Recovered_* 2> /dev/null | head -1
}

kestrune_rows() {  # copy mode-flag
  local out="$work/out"
  rm -rf "$out"
  mkdir -p "$out"
  timeout 600 "$bin/kestrune" $2 -l "$out/kestrune.log" "$1" "$out" > /dev/null 2>&1 || true
  local folder
  folder=$(ls -d "$out"/Recovered* 2> /dev/null | head -1)
  local logged
  logged=$(grep -c "$lost_blob_line" "$out/kestrune.log" 2> /dev/null)
  if [ -z "$folder" ]; then echo "0 0 0 ${logged:-0}"; return; fi
  echo "$(score "$(rebuild "$folder")" "$1.dumps") ${logged:-0}"
}

firebird_rows() {  # copy
  local fb="$work/fb"
  rm -rf "$fb"
  mkdir -p "$fb"
  cp "$1" "$fb/mended.fdb"
  timeout 600 gfix -mend -user SYSDBA "$fb/mended.fdb" > /dev/null 2>&1 || true
  timeout 600 gbak -b -g -user SYSDBA "$fb/mended.fdb" "$fb/backup.fbk" > /dev/null 2>&1 || true
  if [ -s "$fb/backup.fbk" ]; then
    timeout 600 gbak -c -user SYSDBA "$fb/backup.fbk" "$fb/restored.fdb" > /dev/null 2>&1 || true
  fi
  score "$fb/restored.fdb" "$1.dumps"
}

largest_relation() {  # db: the relation id of the user table with most rows
  local best=0 best_id=128
  for t in $tables; do
    local n
    n=$(wc -l < "$1.dumps/$t")
    if [ "$n" -gt "$best" ]; then
      best=$n
      best_id=$(echo "set heading off; select rdb\$relation_id from rdb\$relations where rdb\$relation_name = '$t';" |
        isql "$1" | awk 'NF { print $1 }')
    fi
  done
  echo "$best_id"
}

# The engine's line for a blob it could not read.
lost_blob_line='lost blob, value left NULL'

declare -A selects blob_columns
printf '%-9s %-8s %8s | %-31s | %-31s | %s\n' database damage original \
  "kestrune ok/part/wrong (logged)" "low-level ok/part/wrong (logged)" "gfix+gbak ok/part/wrong"
for name in ${BENCH_DATABASES:-employee rows}; do
  db="$work/$name.fdb"
  if [ "$name" = employee ]; then make_employee "$db"; else make_rows "$db"; fi
  tables=$(user_tables "$db")
  for t in $tables; do
    selects[$t]=""
    blob_columns[$t]=""
    while read -r column type dimensions; do
      [ -n "${selects[$t]}" ] && selects[$t]+=", "
      if [ "$type" = 261 ] && [ "$dimensions" = 0 ]; then
        selects[$t]+="hash(\"$column\") as \"$column\""
        blob_columns[$t]+=" $column"
      else
        selects[$t]+="\"$column\""
      fi
    done < <(column_list "$db" "$t")
  done
  dump_all "$db" "$db.dumps"
  original=$(cat "$db".dumps/* | wc -l)
  relation=$(largest_relation "$db")
  for class in pointer data1 data5 data20 udata20 random1; do
    copy="$work/$name-$class.fdb"
    case $class in
      pointer) args=(--type pointer --relation "$relation") ;;
      data1) args=(--type data --fraction 0.01) ;;
      data5) args=(--type data --fraction 0.05) ;;
      data20) args=(--type data --fraction 0.20) ;;
      udata20) args=(--type user-data --fraction 0.20) ;;
      random1) args=(--fraction 0.01 --fill random) ;;
    esac
    "$bin/kestrune-damage" --seed "$seed" "${args[@]}" "$db" "$copy" > "$copy.damage"
    ln -sfn "$db.dumps" "$copy.dumps"
    read -r k_ok k_part k_wrong k_logged < <(kestrune_rows "$copy" "")
    read -r l_ok l_part l_wrong l_logged < <(kestrune_rows "$copy" "--low-level")
    read -r f_ok f_part f_wrong < <(firebird_rows "$copy")
    printf -v k_cell '%6d/%6d/%6d (%6d)' "$k_ok" "$k_part" "$k_wrong" "$k_logged"
    printf -v l_cell '%6d/%6d/%6d (%6d)' "$l_ok" "$l_part" "$l_wrong" "$l_logged"
    printf '%-9s %-8s %8d | %-31s | %-31s | %6d/%6d/%6d\n' "$name" "$class" "$original" \
      "$k_cell" "$l_cell" "$f_ok" "$f_part" "$f_wrong"
  done
done
