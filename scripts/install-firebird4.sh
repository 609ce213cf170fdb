#!/usr/bin/env bash
# Installs Firebird 4 (ODS 13) into DIR for the tests and for vorl_exec, on a
# Debian 12 machine whose own Firebird is version 3, without touching the system.
#
# usage: scripts/install-firebird4.sh DIR
#
# Debian 12 has no Firebird 4, Debian 13 has 4.0.5. Its packages and the
# libraries they need (a newer C library among them) are fetched with an apt
# configuration of our own and unpacked into DIR; wrappers start each program
# through the unpacked loader, so no system library is replaced.
#
# DIR afterwards is a Firebird root of the server's own layout:
#   DIR/bin/isql4 gbak4 gfix4 gstat4 fbsvcmgr4 nbackup4, and isql and gfix (for
#            tools that look for a server's isql and gfix in its bin folder)
#   DIR/firebird.conf plugins.conf firebird.msg plugins/ intl/ lib/ UDF/ lock/ tmp/
#   DIR/packages  the unpacked packages;  DIR/cache  apt's state and the .deb files
# The wrappers run the embedded engine under DIR, or under the root that FIREBIRD
# names when it is a Firebird 4 root (vorl_exec's private roots, the tests' roots).
#
# A second run with this script unchanged returns at once and needs no network;
# KESTRUNE_FIREBIRD4_APT_UPDATE=1 asks the mirror again for newer packages.
# Prints DIR/bin on its standard output; progress goes to standard error.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
mkdir -p "$1"
# Firebird 4 compares the real path of each plugin it loads with the path it
# asked for and refuses the plugin when they differ ("Actual module name does
# not match requested"): nothing on the way to DIR may be a symbolic link.
DIR=$(cd "$1" && pwd -P)
SCRIPT=$(readlink -f "${BASH_SOURCE[0]}")

PACKAGES=$DIR/packages
CACHE=$DIR/cache
APT_STATE=$CACHE/apt
DEBS=$CACHE/debs
LIB=$PACKAGES/usr/lib/x86_64-linux-gnu
SERVER_FILES=$LIB/firebird/4.0
PROGRAMS=$PACKAGES/usr/lib/firebird/4.0/bin
ETC=$PACKAGES/etc/firebird/4.0
STAMP=$DIR/.installed

# One install at a time in DIR; a second caller waits and then finds it done.
exec 9>"$DIR/.install-lock"
flock 9

fingerprint=$(sha256sum "$SCRIPT" | cut -d' ' -f1)
if [ "${KESTRUNE_FIREBIRD4_APT_UPDATE:-0}" != 1 ] && [ -f "$STAMP" ] &&
   [ "$(cat "$STAMP")" = "$fingerprint" ] && [ -x "$DIR/bin/isql4" ] &&
   [ -f "$DIR/plugins/libEngine13.so" ]; then
  echo "$DIR/bin"
  exit 0
fi
rm -f "$STAMP"

for tool in apt-get apt-cache dpkg-deb flock; do
  command -v "$tool" >/dev/null || { echo "install-firebird4: $tool is missing (Debian's apt and dpkg)" >&2; exit 1; }
done
[ "$(dpkg --print-architecture)" = amd64 ] || { echo "install-firebird4: only amd64 is provided for" >&2; exit 1; }

# --- apt of our own ---------------------------------------------------------
# The system's configuration is read (proxies, archive checks), then ours:
# the sources, the package lists, the cache and the installed-package status
# are all in DIR, so neither /etc/apt nor /var/lib/apt is read for packages or
# written, and the system's idea of what is installed plays no part.
mkdir -p "$APT_STATE/lists/partial" "$APT_STATE/archives/partial" "$DEBS"
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -n1 || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $2 !~ /security/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || { echo "install-firebird4: no Debian mirror in /etc/apt" >&2; exit 1; }
mirror=${mirror%% *}
# Rewritten only when they change: apt reads its whole cache anew whenever one
# of them is newer than the cache.
write_if_changed() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ] || printf '%s\n' "$2" > "$1"; }
write_if_changed "$APT_STATE/sources.list" "deb $mirror trixie main"
[ -f "$APT_STATE/preferences" ] || : > "$APT_STATE/preferences"
[ -f "$APT_STATE/status" ] || : > "$APT_STATE/status"
# Docker images empty the package caches after every apt run and on update;
# ours must survive both.
write_if_changed "$APT_STATE/apt.conf" '#clear APT::Update::Pre-Invoke;
#clear APT::Update::Post-Invoke;
#clear APT::Update::Post-Invoke-Success;
#clear DPkg::Post-Invoke;
Dir::Cache::pkgcache "pkgcache.bin";
Dir::Cache::srcpkgcache "srcpkgcache.bin";'
APT=(-c "$APT_STATE/apt.conf"
     -o "Dir::Etc::SourceList=$APT_STATE/sources.list" -o Dir::Etc::SourceParts=/dev/null
     -o "Dir::Etc::Preferences=$APT_STATE/preferences" -o Dir::Etc::PreferencesParts=/dev/null
     -o "Dir::State::Lists=$APT_STATE/lists" -o "Dir::State::status=$APT_STATE/status"
     -o "Dir::Cache=$APT_STATE" -o "Dir::Cache::archives=$APT_STATE/archives"
     -o APT::Architecture=amd64 -o APT::Architectures::=amd64 -o APT::Sandbox::User=root)
if [ "${KESTRUNE_FIREBIRD4_APT_UPDATE:-0}" = 1 ] || ! ls "$APT_STATE"/lists/*_Packages* >/dev/null 2>&1; then
  echo "install-firebird4: reading the Debian 13 package lists from $mirror" >&2
  apt-get "${APT[@]}" -qq update >&2
fi

# --- which packages -----------------------------------------------------------
# Firebird 4's programs, engine and client, and every library they depend on,
# followed through the dependencies of the dependencies. Only libraries are
# followed: the programs run with the unpacked loader, never as installed
# packages, so no maintainer script, shell or configuration package is needed.
# One apt-cache call per level of the dependency tree: each call reads the
# whole package cache.
declare -A version=()
level=(firebird4.0-server-core firebird4.0-utils firebird4.0-common libfbclient2 libib-util)
while ((${#level[@]})); do
  declare -A depends=()
  while read -r kind a b; do
    case $kind in
      P) version[$a]=$b ;;
      D) depends[$a]=1 ;;
    esac
  done < <(apt-cache "${APT[@]}" show --no-all-versions "${level[@]}" 2>/dev/null |
           awk '/^Package: / { name = $2 } /^Version: / { print "P", name, $2 }
                /^(Pre-)?Depends: / { sub(/^[^:]*: /, ""); n = split($0, d, ",")
                  for (i = 1; i <= n; i++) { sub(/\|.*/, "", d[i]); sub(/\(.*/, "", d[i]); sub(/:any/, "", d[i])
                    gsub(/ /, "", d[i]); print "D", d[i] } }')
  for p in "${level[@]}"; do
    if [ -z "${version[$p]:-}" ]; then
      # A virtual package: the first package that provides it stands in.
      provider=$(apt-cache "${APT[@]}" showpkg "$p" 2>/dev/null | sed -n '/^Reverse Provides:/,$p' | sed -n '2s/ .*//p')
      [ -n "$provider" ] || { echo "install-firebird4: Debian 13 has no package $p" >&2; exit 1; }
      [ -n "${version[$provider]:-}" ] || depends[$provider]=1
    fi
  done
  level=()
  for d in "${!depends[@]}"; do
    case $d in lib*|zlib1g) ;; *) continue ;; esac
    # Libraries of tools the Firebird programs never start.
    case $d in libperl*|libdb5*|libgdbm*|libcrypt1|libbz2*) continue ;; esac
    [ -n "${version[$d]:-}" ] || level+=("$d")
  done
  unset depends
done
mapfile -t names < <(printf '%s\n' "${!version[@]}" | sort)

# --- fetch what the cache lacks -------------------------------------------------
: > "$DIR/versions.txt.new"
fetch=()
for p in "${names[@]}"; do
  v=${version[$p]}
  echo "$p $v" >> "$DIR/versions.txt.new"
  have=$(ls "$DEBS/${p}_"*.deb 2>/dev/null | head -n1 || true)
  if [ -n "$have" ] && [ "$(dpkg-deb -f "$have" Version)" = "$v" ]; then continue; fi
  rm -f "$DEBS/${p}_"*.deb
  fetch+=("$p")
done
if ((${#fetch[@]})); then
  echo "install-firebird4: downloading ${#fetch[@]} packages" >&2
  (cd "$DEBS" && apt-get "${APT[@]}" -qq download "${fetch[@]}" >&2)
fi
mv "$DIR/versions.txt.new" "$DIR/versions.txt"

# --- unpack -------------------------------------------------------------------
rm -rf "$PACKAGES"
mkdir -p "$PACKAGES"
for p in "${names[@]}"; do dpkg-deb -x "$(ls "$DEBS/${p}_"*.deb | head -n1)" "$PACKAGES"; done
# Firebird 4 asks for ICU by a list of version suffixes ending in the bare
# name; without these links it would take Debian 12's ICU, and a database whose
# UNICODE collations were made under one ICU reports them "not installed"
# under another. The unpacked ICU is the one every run uses.
icu=$(ls "$LIB"/libicuuc.so.* | sed -n 's/.*libicuuc\.so\.\([0-9]*\)$/\1/p' | head -n1)
[ -n "$icu" ] || { echo "install-firebird4: no ICU among the packages" >&2; exit 1; }
for n in uc i18n data; do ln -sfn "libicu$n.so.$icu" "$LIB/libicu$n.so"; done

# --- the root -----------------------------------------------------------------
# Real files, never links: see the note on plugins at the top. The packaged
# intl/fbintl.conf and plugins.conf are links into /etc, which the packages'
# files were not installed to.
rm -rf "$DIR/plugins" "$DIR/intl" "$DIR/lib"
mkdir -p "$DIR/intl" "$DIR/lib" "$DIR/UDF" "$DIR/lock" "$DIR/tmp" "$DIR/bin"
cp -R "$SERVER_FILES/plugins" "$DIR/plugins"
cp "$SERVER_FILES/intl/libfbintl.so" "$ETC/fbintl.conf" "$DIR/intl/"
cp "$ETC/plugins.conf" "$DIR/plugins.conf"
cp "$SERVER_FILES/firebird.msg" "$DIR/firebird.msg"
cp -L "$LIB/libib_util.so" "$DIR/lib/libib_util.so"
cat > "$DIR/firebird.conf" <<CONF
# Written by scripts/install-firebird4.sh: the embedded engine only.
Providers = Engine13
# Several processes may have one database open at once, as the tests do.
ServerMode = SuperClassic
# Embedded connections take the user name as given; this file is never made.
SecurityDatabase = $DIR/security4.fdb
# Firebird 4 loads no external functions unless allowed: these from one folder.
UdfAccess = Restrict $DIR/UDF
CONF

# --- wrappers -----------------------------------------------------------------
cat > "$DIR/bin/fb4run" <<RUN
#!/bin/sh
# fb4run PROGRAM [ARGUMENTS]: one of Firebird 4's programs through the loader
# and libraries of its own packages. Written by scripts/install-firebird4.sh.
program=\$1
shift
# A FIREBIRD that names another Firebird 4 root (real copies of plugins/ and
# intl/) is kept, with its lock and temporary folders if given; any other, a
# Firebird 3 root above all, gives way to this installation's, lock folder
# included: Firebird 3 and 4 must never share one.
if [ -z "\${FIREBIRD:-}" ] || [ ! -f "\$FIREBIRD/plugins/libEngine13.so" ]; then
  FIREBIRD="$DIR"
  FIREBIRD_LOCK="$DIR/lock"
  FIREBIRD_TMP="$DIR/tmp"
fi
# The message file is looked for at the packages' built-in path, never in FIREBIRD.
export FIREBIRD FIREBIRD_LOCK="\${FIREBIRD_LOCK:-$DIR/lock}" FIREBIRD_TMP="\${FIREBIRD_TMP:-$DIR/tmp}" \\
       FIREBIRD_MSG="$DIR" GCONV_PATH="$LIB/gconv"
exec "$LIB/ld-linux-x86-64.so.2" --library-path "$LIB" --argv0 "\$program" "$PROGRAMS/\$program" "\$@"
RUN
chmod 755 "$DIR/bin/fb4run"
for pair in isql4:isql-fb isql:isql-fb gbak4:gbak gfix4:gfix gfix:gfix gstat4:fbstat fbsvcmgr4:fbsvcmgr nbackup4:nbackup; do
  printf '#!/bin/sh\nexec "%s/fb4run" %s "$@"\n' "$DIR/bin" "${pair#*:}" > "$DIR/bin/${pair%%:*}"
  chmod 755 "$DIR/bin/${pair%%:*}"
done

# --- check --------------------------------------------------------------------
# An ODS 13 database made, read and dropped again under the new root.
check=$DIR/tmp/install-check.fdb
rm -f "$check"
answer=$(printf "create database '%s' user SYSDBA;\nset list on;\nselect 'ODS ' || mon\$ods_major || '.' || mon\$ods_minor as ods, rdb\$get_context('SYSTEM', 'ENGINE_VERSION') as engine from mon\$database;\ndrop database;\n" "$check" |
         env -u FIREBIRD "$DIR/bin/isql4" -q 2>&1) || true
rm -f "$check"
if ! grep -q 'ODS 13\.' <<<"$answer"; then
  echo "install-firebird4: the installed Firebird 4 does not work:" >&2
  echo "$answer" >&2
  exit 1
fi
echo "install-firebird4: $(grep -o 'ENGINE .*' <<<"$answer" | tr -s ' ') in $DIR" >&2
echo "$fingerprint" > "$STAMP"
echo "$DIR/bin"
