#!/usr/bin/env bash
# Recovers each database given with the Linux kestrune and with kestrune.exe
# under wine, and compares the two recovered folders byte for byte once the
# folder's own path is normalised: the load scripts name their rows files by
# full path, a Windows one with backslashes (the blob files are named
# relative to the folder, with '/' on both). runme.bat must have CRLF line ends on
# Windows and is compared without them.
#
# usage: kestrune_matches_linux.sh LINUX_KESTRUNE WINDOWS_KESTRUNE WORK_FOLDER DATABASE...
# WINEPREFIX must name a prepared prefix.
set -euo pipefail
linux_kestrune="$1"
windows_kestrune="$2"
work="$3"
shift 3

rm -rf "$work"
mkdir -p "$work"

# The one recovered folder a run left in its output folder.
recovered_folder() {
  local found=("$1"/Recovered\ *)
  [ "${#found[@]}" -eq 1 ] && [ -d "${found[0]}" ] || { echo "no single recovered folder in $1" >&2; return 1; }
  printf '%s' "${found[0]}"
}

# Copies a recovered folder to a new name with its own path replaced by
# <RECOVERED>; Windows separators after it become '/'.
normalised_copy() {
  local folder="$1" own_path="$2" copy="$3"
  mkdir -p "$copy"
  (cd "$folder" && find . -type d) | while read -r sub; do mkdir -p "$copy/$sub"; done
  (cd "$folder" && find . -type f) | while read -r file; do
    OWN="$own_path" perl -pe 's{\Q$ENV{OWN}\E([^\x27]*)}{"<RECOVERED>" . ($1 =~ tr|\\|/|r)}ge' \
      "$folder/$file" > "$copy/$file"
  done
}

status=0
for database in "$@"; do
  name="$(basename "$database")"
  linux_out="$work/linux/$name"
  windows_out="$work/windows/$name"
  mkdir -p "$linux_out" "$windows_out"
  "$linux_kestrune" "$database" "$linux_out" >/dev/null
  wine "$windows_kestrune" "$(winepath -w "$database")" "$(winepath -w "$windows_out")" >/dev/null

  linux_folder="$(recovered_folder "$linux_out")"
  windows_folder="$(recovered_folder "$windows_out")"
  if grep -q $'[^\r]$' "$windows_folder/runme.bat"; then
    echo "$name: runme.bat has a line without CRLF" >&2
    status=1
  fi
  normalised_copy "$linux_folder" "$linux_folder" "$work/compare/$name/linux"
  normalised_copy "$windows_folder" "$(winepath -w "$windows_folder")" "$work/compare/$name/windows"
  sed -i 's/\r$//' "$work/compare/$name/windows/runme.bat"
  # Each run marks its folder complete (the Windows one through its own
  # rename) with the time it ended; everything else in the marker must match.
  # The reports name the input as each system spells it (report.html in its
  # title and its file line) and the run's times; the rest of them must match.
  for side in linux windows; do
    for report in "$work/compare/$name/$side"/report*.json; do
      [ -f "$report" ] && sed -i -E '/^ *"(path|started|ended|durationSeconds)": /d' "$report"
    done
    html="$work/compare/$name/$side/report.html"
    [ -f "$html" ] && sed -i -E '/^(<title>Kestrune report: |<p>File )/d' "$html"
  done
  for side in linux windows; do
    marker="$work/compare/$name/$side/recovery.complete"
    if [ -f "$marker" ]; then
      sed -i '/^Ended: /d' "$marker"
    else
      echo "$name: the $side run wrote no recovery.complete" >&2
      status=1
    fi
  done
  if diff -r "$work/compare/$name/linux" "$work/compare/$name/windows" >"$work/compare/$name.diff"; then
    echo "$name: same scripts"
  else
    echo "$name: the recovered folders differ:" >&2
    head -40 "$work/compare/$name.diff" >&2
    status=1
  fi
done
exit "$status"
