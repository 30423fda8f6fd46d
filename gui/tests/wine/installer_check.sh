#!/bin/sh
# installer_check.sh STATE INSTALLER PROBE WORK
# Installs Kestrivo with the installer that cpack made, silently, into the Wine prefix of
# desktop.sh; checks the installed folder, the Start menu entry and "Öffnen mit"; starts the
# installed kestrivo.exe with a ROM (shows_rom.sh) and kestrivo-cli.exe; and uninstalls it again,
# which must leave none of it behind.
set -eu
state=$1
installer=$2
probe=$3
work=$4
here=$(dirname "$0")
run() { sh "$here/desktop.sh" run "$state" "$@"; }
fail() { echo "installer_check.sh: $*"; exit 1; }

[ -f "$installer" ] || fail "$installer is missing: cpack makes it (tools/test.sh runs it)"
rm -rf "$work"
mkdir -p "$work"

drive_c="$state/prefix/drive_c"
folder="$drive_c/Program Files/Kestrivo"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kestrivo"
open_with='HKLM\Software\Classes\Applications\kestrivo.exe\shell\open\command'
prog_id='HKLM\Software\Classes\.gba\OpenWithProgids'

run "$installer" /S
for file in kestrivo.exe kestrivo-cli.exe pokemon.ini qt.conf Qt6Core.dll Qt6Gui.dll \
    Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll \
    plugins/platforms/qwindows.dll plugins/imageformats/qgif.dll plugins/imageformats/qico.dll \
    translations/qtbase_de.qm README.txt licenses/Qt/LGPL-3.0-only.txt Deinstallieren.exe; do
    [ -f "$folder/$file" ] || fail "the installation lacks $file"
done
[ -f "$menu/Kestrivo.lnk" ] || fail "the Start menu has no Kestrivo"
run reg query "$open_with" >"$work/open-with.txt" 2>&1 || fail "no \"Öffnen mit\" entry"
grep -q 'kestrivo.exe" "%1"' "$work/open-with.txt" || fail "\"Öffnen mit\" runs: $(cat "$work/open-with.txt")"
run reg query "$prog_id" /v Kestrivo.ROM >/dev/null 2>&1 || fail ".gba files do not offer Kestrivo"

# The installed programs, as a user starts them.
sh "$here/shows_rom.sh" "$state" "$folder/kestrivo.exe" "$probe" "$work/shows-rom"
rom=$(find "$work/shows-rom" -name rubin.gba)
run "$folder/kestrivo-cli.exe" show "$rom" >"$work/cli.txt"
grep -q 'Starter 1: 25 Pikachu' "$work/cli.txt" || fail "kestrivo-cli.exe showed: $(cat "$work/cli.txt")"

# The uninstaller copies itself away and returns at once; what it removes goes while it runs, in
# an order of its own, so each is waited for.
run "$folder/Deinstallieren.exe" /S
tries=0
while [ -e "$folder" ] || [ -e "$menu" ]; do
    tries=$((tries + 1))
    [ $tries -le 120 ] || fail "the uninstaller left: $(find "$folder" "$menu" 2>/dev/null | head -20)"
    sleep 0.5
done
tries=0
while run reg query "$open_with" >/dev/null 2>&1 ||
    run reg query "$prog_id" /v Kestrivo.ROM >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ $tries -le 10 ] || fail "the uninstaller left \"Öffnen mit\" or the file type"
    sleep 1
done
echo "the installer installed Kestrivo, which showed a ROM, and the uninstaller removed it"
