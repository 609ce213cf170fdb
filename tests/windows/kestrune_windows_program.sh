#!/usr/bin/env bash
# kestrune.exe under wine as a Windows user meets it: the same exit codes as
# the Linux build, file and folder names outside every ANSI code page, and
# the settings in HKEY_CURRENT_USER\Software\Brindlewood\Kestrune, which the
# command line's options override for one run without touching.
#
# usage: kestrune_windows_program.sh LINUX_KESTRUNE WINDOWS_KESTRUNE WORK_FOLDER DATABASE
# WINEPREFIX must name a prepared prefix.
set -uo pipefail
linux_kestrune="$1"
windows_kestrune="$2"
work="$3"
database="$4"

rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
windows_path() { winepath -w "$1"; }
run_windows() { wine "$windows_kestrune" "$@" >"$work/windows.out" 2>&1; }
user_key='HKCU\Software\Brindlewood\Kestrune'

# Exit codes: each case runs on both builds with the same arguments.
head -c 65536 /dev/zero >"$work/zeros.fdb"
cp "$database" "$work/good.fdb"
exit_cases=(
  "0|good.fdb|out-ok"
  "4|missing.fdb|out-missing"
  "3|zeros.fdb|out-zeros"
  "2|--no-such-option|good.fdb|out-option"
  "2|good.fdb"
  "0|--help"
)
for case in "${exit_cases[@]}"; do
  IFS='|' read -r -a fields <<<"$case"
  expected="${fields[0]}"
  arguments=("${fields[@]:1}")
  (cd "$work" && "$linux_kestrune" "${arguments[@]}" >/dev/null 2>&1)
  linux_code=$?
  (cd "$work" && wine "$windows_kestrune" "${arguments[@]}" >/dev/null 2>&1)
  windows_code=$?
  [ "$linux_code" -eq "$expected" ] || fail "Linux exit code $linux_code, expected $expected, for ${arguments[*]}"
  [ "$windows_code" -eq "$expected" ] || fail "Windows exit code $windows_code, expected $expected, for ${arguments[*]}"
done

# Names outside the code page: input, output folder and log file.
mkdir -p "$work/数据 ü"
cp "$database" "$work/数据 ü/数据.gdb"
if run_windows "$(windows_path "$work/数据 ü/数据.gdb")" "$(windows_path "$work/输出 é")" \
    -l "$(windows_path "$work/输出 é/журнал.log")"; then
  recovered=("$work/输出 é"/Recovered\ 数据.gdb\ *)
  [ -f "${recovered[0]}/runme.bat" ] || fail "no recovered folder named after 数据.gdb in 输出 é"
  grep -q "Recovered folder: .*输出 é.Recovered 数据.gdb" "$work/windows.out" || fail "the printed folder name is not UTF-8"
  [ -s "$work/输出 é/журнал.log" ] || fail "no log file named журнал.log"
  if ls "${recovered[0]}"/Blob >/dev/null 2>&1; then
    # Named relative to the folder, with '/', so a folder under any name loads them.
    named="$(grep -rhoa "2BLOB('Blob/[^']*'" "${recovered[0]}" | head -1 | sed "s/^2BLOB('//; s/'\$//")"
    [ -n "$named" ] && [ -f "${recovered[0]}/$named" ] || fail "the scripts do not name the blob files relative to the folder"
  fi
else
  fail "kestrune.exe on 数据.gdb: $(cat "$work/windows.out")"
fi

# Settings from the registry, and options that win over them for one run.
wine reg delete "$user_key" /f >/dev/null 2>&1
wine reg add "$user_key" /v CREATE_COMMAND /t REG_SZ /d RECREATE /f >/dev/null 2>&1
wine reg add "$user_key" /v ADMIN_PASSWORD /t REG_SZ /d fromregistry /f >/dev/null 2>&1
(cd "$work" && run_windows good.fdb out-registry) || fail "kestrune.exe with settings in the registry: $(cat "$work/windows.out")"
grep -rqs "RECREATE TABLE" "$work/out-registry" || fail "CREATE_COMMAND from the registry is not used"
grep -rqs "fromregistry" "$work/out-registry" && fail "a password from the registry reached the scripts"
(cd "$work" && run_windows -t CREATE good.fdb out-option-wins) || fail "kestrune.exe with options: $(cat "$work/windows.out")"
grep -rqs "RECREATE TABLE" "$work/out-option-wins" && fail "-t does not win over the registry"
(cd "$work" && run_windows -p fromoption good.fdb out-password) && fail "kestrune.exe took a password on its command line"
wine reg query "$user_key" /v CREATE_COMMAND 2>/dev/null | grep -q RECREATE || fail "a run's options changed the user's key"
wine reg query 'HKCU\Software\Brindlewood' 2>/dev/null | grep -q "Kestrune run" && fail "a run's private settings key was left behind"
wine reg delete "$user_key" /f >/dev/null 2>&1

[ "$failures" -eq 0 ] && echo "kestrune.exe behaves as a Windows program should"
exit $((failures > 0))
