#!/usr/bin/env bash
# Installs what is missing, builds, and recovers a database.
#   ./run.sh                          recovers the bundled EMPLOYEE sample into ./recovered
#                                     and rebuilds a database from it with vorl_exec
#   ./run.sh DATABASE OUTPUT_FOLDER   recovers DATABASE into OUTPUT_FOLDER
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_TESTS=OFF > /dev/null
cmake --build build -j2

if [ $# -eq 0 ]; then
  # The sample ships with Firebird's examples as a script; the database is
  # made from it once.
  sample=build/sample/EMPLOYEE.FDB
  if [ ! -f "$sample" ]; then
    mkdir -p build/sample
    (cd build/sample && zcat /usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz |
      sed "s|create database 'employee.fdb'|create database '$here/$sample'|" |
      isql-fb -user SYSDBA -q)
  fi
  # kestrune names the folder it made (an earlier run's folder of the same
  # second is never reused); the wizard rebuilds the database inside it,
  # blobs and arrays loaded through vorl_udf.
  output=$(mktemp)
  trap 'rm -f "$output"' EXIT
  build/bin/kestrune "$sample" recovered | tee "$output"
  folder=$(sed -n 's/^Recovered folder: //p' "$output")
  # vorl_exec exits non-zero when a script could not run or a statement
  # failed: the rebuilt database would then lack what they make.
  if build/bin/vorl_exec --batch "$folder/"; then
    echo "Rebuild succeeded: $folder/Recovered_EMPLOYEE.FDB"
  else
    status=$?
    echo "Rebuild FAILED (vorl_exec exit code $status): see the summary above and $folder/vorl_exec.log" >&2
    exit 1
  fi
elif [ $# -eq 2 ]; then
  build/bin/kestrune "$1" "$2"
else
  echo "usage: ./run.sh [DATABASE OUTPUT_FOLDER]" >&2
  exit 2
fi
