#!/bin/sh
# zip_check.sh ZIP OBJDUMP WORK
# Unpacks the zip that cpack made and checks what a Windows user gets: the programs, pokemon.ini,
# Qt's plugins and German texts, qt.conf, the README and the licences, and for every program and
# DLL in it each DLL it imports, either beside it or one that every 64-bit Windows has. Wine has
# DLLs of its own that Windows lacks (zlib1.dll, for one), so running under Wine cannot show this.
set -eu
zip=$1
objdump=$2
work=$3
fail() { echo "zip_check.sh: $*"; exit 1; }

[ -f "$zip" ] || fail "$zip is missing: cpack makes it (tools/test.sh runs it)"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$zip")
folder="$work/$(basename "$zip" .zip)"
[ -d "$folder" ] || fail "the zip does not unpack into $(basename "$folder")"

for file in kestrivo.exe kestrivo-cli.exe pokemon.ini qt.conf README.txt \
    plugins/platforms/qwindows.dll plugins/imageformats/qgif.dll plugins/imageformats/qico.dll \
    translations/qtbase_de.qm licenses/Qt/LGPL-3.0-only.txt; do
    [ -f "$folder/$file" ] || fail "the zip lacks $file"
done
# The README's links lead to the manual and kestrivo-cli's page, which a download carries in it.
for heading in '# The manual' '# The command line: `kestrivo-cli`'; do
    grep -qxF "$heading" "$folder/README.txt" || fail "README.txt lacks \"$heading\""
done
for file in Qt6Test.dll plugins/platforms/qoffscreen.dll window_probe.exe; do
    [ ! -e "$folder/$file" ] || fail "the zip holds $file, which only the tests need"
done

# The DLLs of Windows itself that Qt, the C++ run time and the programs import (windowscodecs.dll:
# kestrivo-cli writes its pictures' PNG through the Windows Imaging Component).
system_dlls=" advapi32.dll authz.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d3d11.dll
 d3d12.dll d3d9.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll mpr.dll msvcrt.dll
 netapi32.dll ntdll.dll ole32.dll oleaut32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll
 user32.dll userenv.dll uxtheme.dll version.dll windowscodecs.dll winmm.dll ws2_32.dll
 wtsapi32.dll"
system_dlls=" $(echo $system_dlls) "  # one blank between names, and one at each end
status=0
find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) >"$work/binaries"
while IFS= read -r binary; do
    "$objdump" -p "$binary" | sed -n 's/^\tDLL Name: //p' >"$work/imports"
    while IFS= read -r dll; do
        lower=$(echo "$dll" | tr 'A-Z' 'a-z')
        case "$system_dlls" in *" $lower "*) continue ;; esac
        case $lower in api-ms-win-*) continue ;; esac
        [ -f "$folder/$dll" ] && continue
        echo "zip_check.sh: ${binary#"$folder"/} needs $dll, which is neither in the zip nor in Windows"
        status=1
    done <"$work/imports"
done <"$work/binaries"
[ $status -eq 0 ] || exit 1
echo "the zip holds the programs and every DLL they need: $(wc -l <"$work/binaries") programs and DLLs"
