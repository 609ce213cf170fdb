#!/usr/bin/env bash
# Installs Firebird 5 (ODS 13.1) into DIR for the tests, without touching the
# system or the Firebird 4 root it borrows programs from.
#
# usage: scripts/install-firebird5.sh DIR [FIREBIRD4_ROOT]
#
# Firebird 5 comes as the Python registry's firebird-embedded wheel, fetched
# with pip at one pinned version: a client library, the embedded engine and
# its plugins, intl/ and tzdata/, but no programs. Statements are parsed and
# run inside the engine, so Firebird 4's isql and gbak (FIREBIRD4_ROOT, by
# default the folder firebird4 beside DIR, as scripts/install-firebird4.sh
# makes it) speak Firebird 5 when Firebird 5's library comes first on their
# library path and FIREBIRD names a root with Firebird 5's plugins.
#
# DIR afterwards is a Firebird root of the server's own layout:
#   DIR/bin/isql5 isql   Firebird 4's isql on Firebird 5's engine
#   DIR/bin/gbak5 gbak   Firebird 4's gbak on Firebird 5's engine: it backs up
#                        whatever Firebird 5 holds but its restore knows no
#                        Firebird 5 metadata (a partial index comes back whole)
#   DIR/bin/fbsvcmgr5    the service manager, which runs Firebird 5's own
#                        backup, restore and statistics inside its engine:
#       fbsvcmgr5 service_mgr -user SYSDBA action_backup dbname DB bkp_file FILE
#       fbsvcmgr5 service_mgr -user SYSDBA action_restore bkp_file FILE dbname DB
#       fbsvcmgr5 service_mgr -user SYSDBA action_db_stats dbname DB sts_hdr_pages
#   DIR/firebird.conf plugins.conf firebird.msg plugins/ intl/ tzdata/ lib/ lock/ tmp/
#   DIR/runtime  the wheel's runtime folder;  DIR/cache  the wheel
# A second run with this script unchanged returns at once and needs no network.
# Prints DIR/bin on its standard output; progress goes to standard error.
set -euo pipefail

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 DIR [FIREBIRD4_ROOT]" >&2; exit 2; }
mkdir -p "$1"
# As for Firebird 4: a plugin whose real path differs from the path asked for
# is refused, so nothing on the way to DIR may be a symbolic link.
DIR=$(cd "$1" && pwd -P)
FB4=${2:-$(dirname "$DIR")/firebird4}
SCRIPT=$(readlink -f "${BASH_SOURCE[0]}")

VERSION=5.0.4.4
WHEEL_NAME=firebird_embedded-$VERSION-py3-none-manylinux_2_17_x86_64.whl
CACHE=$DIR/cache
RUNTIME=$DIR/runtime
STAMP=$DIR/.installed

FB4_LIB=$FB4/packages/usr/lib/x86_64-linux-gnu
FB4_PROGRAMS=$FB4/packages/usr/lib/firebird/4.0/bin
[ -x "$FB4_LIB/ld-linux-x86-64.so.2" ] && [ -x "$FB4_PROGRAMS/isql-fb" ] || {
  echo "install-firebird5: no Firebird 4 in $FB4 (scripts/install-firebird4.sh $FB4 first)" >&2
  exit 1
}
FB4=$(cd "$FB4" && pwd -P)
FB4_LIB=$FB4/packages/usr/lib/x86_64-linux-gnu
FB4_PROGRAMS=$FB4/packages/usr/lib/firebird/4.0/bin

exec 9>"$DIR/.install-lock"
flock 9

fingerprint=$( (sha256sum "$SCRIPT" | cut -d' ' -f1; echo "$FB4") | sha256sum | cut -d' ' -f1)
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$fingerprint" ] && [ -x "$DIR/bin/isql5" ] &&
   [ -f "$DIR/plugins/libEngine13.so" ]; then
  echo "$DIR/bin"
  exit 0
fi
rm -f "$STAMP"

# --- the wheel ------------------------------------------------------------------
mkdir -p "$CACHE"
if [ ! -f "$CACHE/$WHEEL_NAME" ]; then
  command -v pip3 >/dev/null || command -v pip >/dev/null ||
    { echo "install-firebird5: pip is missing (Debian's python3-pip)" >&2; exit 1; }
  echo "install-firebird5: downloading firebird-embedded $VERSION" >&2
  "$(command -v pip3 || command -v pip)" download -q --no-deps --only-binary=:all: \
    --platform manylinux_2_17_x86_64 --python-version 3.11 -d "$CACHE" \
    "firebird-embedded==$VERSION" >&2
fi
[ -f "$CACHE/$WHEEL_NAME" ] || { echo "install-firebird5: pip gave no $WHEEL_NAME" >&2; exit 1; }

rm -rf "$RUNTIME" "$DIR/unpacked"
python3 -m zipfile -e "$CACHE/$WHEEL_NAME" "$DIR/unpacked"
mv "$DIR/unpacked/firebird/embedded/runtime" "$RUNTIME"
rm -rf "$DIR/unpacked"
[ -f "$RUNTIME/plugins/libEngine13.so" ] && [ -f "$RUNTIME/libfbclient.so.2" ] ||
  { echo "install-firebird5: the wheel holds no engine and client library" >&2; exit 1; }

# --- the root -------------------------------------------------------------------
# Real copies, never links.
rm -rf "$DIR/plugins" "$DIR/intl" "$DIR/tzdata" "$DIR/lib"
mkdir -p "$DIR/lib" "$DIR/UDF" "$DIR/lock" "$DIR/tmp" "$DIR/bin"
cp -R "$RUNTIME/plugins" "$DIR/plugins"
cp -R "$RUNTIME/intl" "$DIR/intl"
cp -R "$RUNTIME/tzdata" "$DIR/tzdata"
cp "$RUNTIME/plugins.conf" "$RUNTIME/firebird.msg" "$DIR/"
cp "$RUNTIME/libib_util.so" "$DIR/lib/"
cat > "$DIR/firebird.conf" <<CONF
# Written by scripts/install-firebird5.sh: the embedded engine only.
Providers = Engine13
ServerMode = SuperClassic
SecurityDatabase = $DIR/security5.fdb
UdfAccess = Restrict $DIR/UDF
CONF

# --- wrappers -------------------------------------------------------------------
cat > "$DIR/bin/fb5run" <<RUN
#!/bin/sh
# fb5run PROGRAM [ARGUMENTS]: one of Firebird 4's programs on Firebird 5's
# client library and engine. Written by scripts/install-firebird5.sh.
program=\$1
shift
# Both engines are named libEngine13.so: a FIREBIRD is kept only when it is a
# Firebird 5 root (its engine beside the wheel's own message file); any other
# gives way to this installation's, lock folder included.
if [ -z "\${FIREBIRD:-}" ] || ! cmp -s "\$FIREBIRD/plugins/libEngine13.so" "$RUNTIME/plugins/libEngine13.so"; then
  FIREBIRD="$DIR"
  FIREBIRD_LOCK="$DIR/lock"
  FIREBIRD_TMP="$DIR/tmp"
fi
export FIREBIRD FIREBIRD_LOCK="\${FIREBIRD_LOCK:-$DIR/lock}" FIREBIRD_TMP="\${FIREBIRD_TMP:-$DIR/tmp}" \\
       FIREBIRD_MSG="$DIR" GCONV_PATH="$FB4_LIB/gconv"
exec "$FB4_LIB/ld-linux-x86-64.so.2" --library-path "$RUNTIME:$FB4_LIB" --argv0 "\$program" "$FB4_PROGRAMS/\$program" "\$@"
RUN
chmod 755 "$DIR/bin/fb5run"
for pair in isql5:isql-fb isql:isql-fb gbak5:gbak gbak:gbak fbsvcmgr5:fbsvcmgr; do
  printf '#!/bin/sh\nexec "%s/fb5run" %s "$@"\n' "$DIR/bin" "${pair#*:}" > "$DIR/bin/${pair%%:*}"
  chmod 755 "$DIR/bin/${pair%%:*}"
done

# --- check ----------------------------------------------------------------------
# Firebird 5 or nothing: the engine's own version, and the header of the file it
# made must say ODS 13.1 (byte 18 the major version, the 16-bit word at 64 the
# minor one).
check=$DIR/tmp/install-check.fdb
rm -f "$check"
answer=$(printf "create database '%s' user SYSDBA;\nset list on;\nselect rdb\$get_context('SYSTEM', 'ENGINE_VERSION') as engine from rdb\$database;\ncommit;\n" "$check" |
         env -u FIREBIRD "$DIR/bin/isql5" -q 2>&1) || true
ods=$(python3 - "$check" <<'PY' 2>/dev/null || true
import struct, sys
with open(sys.argv[1], 'rb') as f:
    page = f.read(128)
print("%d.%d" % (page[18], struct.unpack_from('<H', page, 64)[0]))
PY
)
rm -f "$check"
if ! grep -q 'ENGINE *5\.' <<<"$answer" || [ "$ods" != 13.1 ]; then
  echo "install-firebird5: the installed Firebird 5 does not work (ODS ${ods:-none}):" >&2
  echo "$answer" >&2
  exit 1
fi
echo "install-firebird5: $(grep -o 'ENGINE .*' <<<"$answer" | tr -s ' '), ODS $ods, in $DIR" >&2
echo "$fingerprint" > "$STAMP"
echo "$DIR/bin"
