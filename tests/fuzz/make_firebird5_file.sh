#!/usr/bin/env bash
# Makes a small Firebird 5 database (ODS 13.1) for the fuzz seeds: records
# that pack into long repeats and records stored unpacked, a blob of several
# pages, a partial index and an INT128. Firebird 5 is the root
# scripts/install-firebird5.sh made; it runs under a private root of copies
# in the output folder, so that root stays untouched.
#   tests/fuzz/make_firebird5_file.sh FIREBIRD5_ROOT OUTPUT_FOLDER
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 FIREBIRD5_ROOT OUTPUT_FOLDER" >&2; exit 2; }
five=$1
out=$2
root="$out/fbroot"
rm -rf "$root" "$out/five.fdb"
mkdir -p "$root/lock" "$root/tmp"
# Firebird 5's plugins are refused through a symbolic link: real copies.
cp -r "$five/plugins" "$five/intl" "$five/tzdata" "$five/firebird.msg" "$five/plugins.conf" "$root/"
grep -v '^SecurityDatabase\|^UdfAccess' "$five/firebird.conf" > "$root/firebird.conf"
FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp" "$five/bin/isql5" -q -user SYSDBA <<SQL
create database '$out/five.fdb' page_size 4096;
create table packed (id integer not null, wide char(3000), h int128, tz timestamp with time zone);
create table unpacked (id integer not null, hexed varchar(300), note blob sub_type 1);
create index packed_partial on packed (id) where id > 2;
set term ^;
execute block as
  declare i integer = 0;
  declare big blob sub_type 1 = '';
begin
  while (i < 200) do begin big = big || lpad(i, 60, 'n'); i = i + 1; end
  i = 0;
  while (i < 6) do begin
    i = i + 1;
    insert into packed values (:i, rpad('', 2000 + :i, 'w'), -170141183460469231731687303715884105728 + :i,
                               '2024-02-29 12:00:00 Europe/Berlin');
    insert into unpacked values (:i, hex_encode(crypt_hash(cast(:i as varchar(10)) using sha512)),
                                 iif(:i = 1, :big, 'short'));
  end
end^
set term ;^
commit;
SQL
rm -rf "$root"
