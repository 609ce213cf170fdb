# Sourced by the benchmarks that make the EMPLOYEE sample with isql-fb:
#   private_firebird_root DIR
# makes DIR a private embedded Firebird root and points this shell's
# Firebird variables at it, so that making the sample touches nothing of the
# system's.
private_firebird_root() {
  local root=$1 fbhome
  fbhome=$(dirname "$(find /usr/lib -name firebird.msg -path '*firebird/3.0*' | head -1)")
  mkdir -p "$root/lock" "$root/tmp"
  for entry in firebird.msg plugins.conf plugins intl; do ln -s "$fbhome/$entry" "$root/$entry"; done
  touch "$root/firebird.conf"
  export FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" FIREBIRD_TMP="$root/tmp"
}
