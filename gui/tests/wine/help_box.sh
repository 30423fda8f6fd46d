#!/bin/sh
# help_box.sh STATE PROGRAM PROBE
# Starts kestrivo.exe --help on the Wine desktop of desktop.sh without any output handle, as the
# Explorer or a shortcut would start it, and reads the help from the message box it shows.
set -eu
state=$1
program=$2
probe=$3
here=$(dirname "$0")
run() { sh "$here/desktop.sh" run "$state" "$@"; }

run "$program" --help </dev/null >&- 2>&- &
program_job=$!
text=$(run "$probe" message Kestrivo 60) || { kill "$program_job" 2>/dev/null; exit 1; }
wait "$program_job"
case $text in
*"Aufruf:"*"kestrivo [ROM]"*"--version"*) echo "kestrivo.exe --help showed its help in a message box" ;;
*) echo "help_box.sh: the message box said: $text"; exit 1 ;;
esac
