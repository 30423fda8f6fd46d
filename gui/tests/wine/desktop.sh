#!/bin/sh
# desktop.sh start|stop STATE
# desktop.sh run STATE PROGRAM [ARGUMENTS...]
# A Wine prefix with a screen, for the tests that show the real windows of kestrivo.exe: a fresh
# prefix in STATE/prefix and an Xvfb screen for it. Every program started in it shares one desktop
# of Wine's own (so windows get frames and the keyboard focus as on Windows, and window_probe.exe
# sees the windows of kestrivo.exe), and Liberation Sans, which has Arial's metrics, stands in for
# the faces that the windows ask for and for Wine's own (the prefix has none of them).
# `run` exits with the program's exit status.
set -e
command=$1
state=$2
shift 2
export WINEPREFIX="$state/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to download Mono or Gecko

stop() {
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -f "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; fi
    rm -f "$state/xvfb.pid"
}

case $command in
start)
    stop
    rm -rf "$state"
    mkdir -p "$state"
    # Xvfb takes a free display and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$state/display" \
        </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    tries=0
    until [ -s "$state/display" ]; do
        tries=$((tries + 1))
        [ $tries -le 100 ] || { echo "desktop.sh: Xvfb did not start"; cat "$state/xvfb.log"; exit 1; }
        sleep 0.1
    done
    export DISPLAY=":$(cat "$state/display")"
    wine wineboot -i >"$state/wineboot.log" 2>&1
    cat >"$state/desktop.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Tahoma"="Liberation Sans"

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"
REG
    wine regedit /S "$state/desktop.reg"
    echo "desktop.sh: Wine desktop on display $DISPLAY"
    ;;
stop)
    stop
    ;;
run)
    export DISPLAY=":$(cat "$state/display")"
    exec wine "$@"
    ;;
*)
    echo "usage: desktop.sh start|stop|run STATE [PROGRAM ARGUMENTS...]" >&2
    exit 2
    ;;
esac
