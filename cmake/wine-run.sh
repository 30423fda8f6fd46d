#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# Runs a Windows console program under Wine in the given prefix: quiet, without a display, and
# without Wine offering to download Mono or Gecko.
# wine-run.sh PREFIX --new-prefix makes that prefix afresh.
set -e
export WINEPREFIX="$1"
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

if [ "$1" = --new-prefix ]; then
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    wine wineboot -i
    exit
fi
exec wine "$@"
