#!/usr/bin/env bash
# Runs a command with wine's server and background programs already up and
# detached from the command's output. Started by the command's first wine
# program instead, they would hold its output open until they time out, and
# ctest waits for that after every program.
#
# usage: in_wine_session.sh COMMAND [ARGUMENT...]    (WINEPREFIX set)
set -euo pipefail
wineserver -p30 </dev/null >/dev/null 2>&1 || true  # already running is fine
wine cmd /c exit </dev/null >/dev/null 2>&1
exec "$@"
