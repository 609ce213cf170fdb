#!/usr/bin/env bash
# Makes the benchmark database with Firebird 3: SCALE × two million rows of
# mixed types and SCALE × 200,000 blobs (about 700 MB at scale 1).
#   bench/make_bench_database.sh PATH [SCALE]
set -euo pipefail
path=$1
scale=${2:-1}
rows=$(awk -v s="$scale" 'BEGIN { printf "%d", 2000000 * s }')
blobs=$(awk -v s="$scale" 'BEGIN { printf "%d", 200000 * s }')

rm -f "$path"
isql-fb -user SYSDBA -q <<SQL
create database '$path' page_size 8192;
create table mixed (
  id integer not null, name varchar(40), qty smallint, amount numeric(12,2),
  price double precision, ratio float, created timestamp, born date, at_time time,
  flag boolean, big bigint, code char(8), note varchar(100));
create table docs (id integer not null, title varchar(60), body blob sub_type 0, memo blob sub_type 1);
commit;
set term ^;
execute block as
  declare i integer = 0;
begin
  while (i < $rows) do begin
    insert into mixed values (:i, 'name ' || :i, mod(:i, 30000), :i * 1.25, :i / 7.0e0, :i / 3.0e0,
      dateadd(:i second to timestamp '2001-01-01 00:00:00'), dateadd(mod(:i, 20000) day to date '1990-01-01'),
      dateadd(mod(:i, 86400) second to time '00:00:00'), mod(:i, 2) = 0, :i * 4294967296,
      'C' || mod(:i, 1000), iif(mod(:i, 5) = 0, null, 'note for row ' || :i || ' ' || uuid_to_char(gen_uuid())));
    i = i + 1;
  end
end^
execute block as
  declare i integer = 0;
begin
  while (i < $blobs) do begin
    insert into docs values (:i, 'document ' || :i,
      cast(lpad('', 100 + mod(:i * 37, 1600), uuid_to_char(gen_uuid())) as blob sub_type 0),
      iif(mod(:i, 3) = 0, null, cast(lpad('', 50 + mod(:i * 13, 500), 'memo text ') as blob sub_type 1)));
    i = i + 1;
  end
end^
set term ;^
commit;
SQL
