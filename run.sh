#!/usr/bin/env bash
# Installs what is missing, builds, and recovers a database.
#   ./run.sh                          recovers the bundled EMPLOYEE sample into ./recovered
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
  set -- "$sample" recovered
elif [ $# -ne 2 ]; then
  echo "usage: ./run.sh [DATABASE OUTPUT_FOLDER]" >&2
  exit 2
fi

build/bin/kestrune "$1" "$2"
