#!/bin/sh
# Plays the server's SQL tool for the wizard's tests. For "-q -i NAME" it
# notes NAME in calls.txt, its arguments in arguments.txt and the user and
# password it was given through the environment in credentials.txt, holds
# while NAME.hold exists until NAME.release appears, writes NAME.err to its
# error output and, where NAME.crash exists, ends by a signal as a crashing
# server would; its standard output is noise. It never makes a database.
[ "$1" = "-q" ] && [ "$2" = "-i" ] || { echo "stand-in isql: expected -q -i NAME" >&2; exit 1; }
shift
printf '%s\n' "$*" >> arguments.txt
printf '%s %s\n' "${ISC_USER-<none>}" "${ISC_PASSWORD-<none>}" >> credentials.txt
printf '%s\n' "$2" >> calls.txt
if [ -f "$2.hold" ]; then
  : > "$2.started"
  i=0
  while [ ! -f "$2.release" ] && [ "$i" -lt 600 ]; do sleep 0.05; i=$((i + 1)); done
fi
echo "stand-in isql standard output"
[ -f "$2.err" ] && cat "$2.err" >&2
[ -f "$2.crash" ] && kill -SEGV $$
exit 0
