#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows, once per machine, from Debian's own qt6-base source with the
# mingw-w64 -posix compilers, and installs it into a cache outside the clone:
#
#   ${XDG_CACHE_HOME:-~/.cache}/kestrivo/qt-VERSION-windows-x64-HASH
#
# VERSION is the Debian version of the host's Qt (its moc, rcc and uic build for the Windows Qt,
# so both must be the same release); HASH is that of this script and of the toolchain it builds
# with (cmake/mingw-w64-x86_64.cmake), so that a change of either builds a new Qt beside the old
# one. When that folder is complete the script does nothing. It takes 25 to 45 minutes on two
# cores (about 830 steps), and about 80 MB in the cache.
#
#   tools/windows-qt.sh            builds what is missing, then prints the prefix on its last line
#   tools/windows-qt.sh --prefix   prints the prefix and builds nothing
#
# KESTRIVO_QT_JOBS sets the number of parallel compilers (default: the number of processors).
# A failing step stops the script with that step's name and the end of its log.
set -euo pipefail
script=$(realpath "$0")
tools=$(dirname "$script")
. "$tools/debian-source.sh"
# The compilers of the project's Windows build; Qt's CMake finds the host's Qt tools itself.
toolchain=$(realpath "$tools/../cmake/mingw-w64-x86_64.cmake")

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kestrivo
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || {
    echo "windows-qt.sh: qt6-base-dev is not installed (tools/deps.sh installs it)" >&2
    exit 1
}
script_hash=$(cat "$script" "$toolchain" | sha256sum | cut -c1-12)
prefix=$cache/qt-$host_version-windows-x64-$script_hash

if [ "${1-}" = --prefix ]; then
    echo "$prefix"
    exit
fi
# The last thing the build does: a cache without it is a half-made one.
stamp=$prefix/kestrivo-qt-complete
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit
fi

mkdir -p "$cache"
# One build at a time; a second caller waits and then finds the cache.
exec 9>"$cache/windows-qt.lock"
if ! flock -n 9; then
    echo "windows-qt.sh: another build of Qt for Windows is running; waiting for it" >&2
    flock 9
fi
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit
fi

work=$cache/qt-$host_version-windows-x64-$script_hash.build
log=$work/log
step_name=
step() {
    step_name=$1
    echo "windows-qt.sh: $step_name" >&2
}
failed() {
    [ "$1" -ne 0 ] || return 0
    echo "windows-qt.sh: FAILED at step: $step_name" >&2
    if [ -f "$log" ]; then
        echo "windows-qt.sh: the end of $log:" >&2
        tail -n 40 "$log" >&2
    fi
}
trap 'failed $?' EXIT
# Each step writes its output into the log; only its progress reaches the terminal.
logged() {
    "$@" >>"$log" 2>&1
}

rm -rf "$work" "$prefix"
mkdir -p "$work"
: >"$log"
echo "windows-qt.sh: building Qt $host_version for Windows into $prefix" >&2
echo "windows-qt.sh: this takes 25 to 45 minutes on two cores, once; the log is $log" >&2

step "download the source of qt6-base $host_version"
logged debian_source "$work" "qt6-base=$host_version" --with-updates

step "unpack the source"
upstream_version=${host_version%%-*}       # 6.4.2+dfsg
qt_version=${upstream_version%%+*}         # 6.4.2
logged tar -xf "$work/qt6-base_$upstream_version.orig.tar.xz" -C "$work"
logged tar -xf "$work"/qt6-base_"$host_version".debian.tar.xz -C "$work"
source_dir=$work/qtbase-everywhere-src-$qt_version

# Debian's security and upstream fixes, in the order of its series; its own changes for Debian's
# packaging (cross-building Debian's way, the shared zstd, the build path, documentation, armel)
# do not concern this build.
step "apply Debian's security and upstream patches"
while read -r patch; do
    case $patch in
    cve-* | upstream_*)
        echo "windows-qt.sh:   $patch" >&2
        logged patch -d "$source_dir" -p1 --forward -i "$work/debian/patches/$patch"
        ;;
    esac
done < <(grep -v '^#' "$work/debian/patches/series" | grep .)

# Debian's source has neither src/3rdparty/wintab nor iaccessible2, so tablet events and Direct2D
# are off below. Qt 6.4's windows platform plugin builds DirectWrite's font database only with
# Direct2D, but uses it whenever DirectWrite 3 is there; guard that use as its build is guarded.
# The plugin then takes GDI's font database, Qt 6.4's default.
step "guard DirectWrite's font database by Direct2D"
integration=$source_dir/src/plugins/platforms/windows/qwindowsintegration.cpp
logged patch -d "$source_dir" -p1 --forward <<'EOF'
--- a/src/plugins/platforms/windows/qwindowsintegration.cpp
+++ b/src/plugins/platforms/windows/qwindowsintegration.cpp
@@ -13,7 +13,7 @@
 #include "qwindowstheme.h"
 #include "qwindowsservices.h"
 #include <QtGui/private/qtgui-config_p.h>
-#if QT_CONFIG(directwrite3)
+#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)
 #include <QtGui/private/qwindowsdirectwritefontdatabase_p.h>
 #endif
 #ifndef QT_NO_FREETYPE
@@ -503,7 +503,7 @@
 QPlatformFontDatabase *QWindowsIntegration::fontDatabase() const
 {
     if (!d->m_fontDatabase) {
-#if QT_CONFIG(directwrite3)
+#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)
         if (d->m_options & QWindowsIntegration::FontDatabaseDirectWrite)
             d->m_fontDatabase = new QWindowsDirectWriteFontDatabase;
         else
EOF
grep -q 'QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)' "$integration"

# The helpers of the framebuffer and device-discovery platforms (Linux's eglfs, linuxfb, vnc) are
# built on every platform; nothing on Windows links them.
step "leave out the framebuffer platforms' helpers"
logged patch -d "$source_dir" -p1 --forward <<'EOF'
--- a/src/platformsupport/CMakeLists.txt
+++ b/src/platformsupport/CMakeLists.txt
@@ -1,7 +1,9 @@
 # Generated from platformsupport.pro.
 
-add_subdirectory(devicediscovery)
-add_subdirectory(fbconvenience)
+if(NOT WIN32)
+    add_subdirectory(devicediscovery)
+    add_subdirectory(fbconvenience)
+endif()
 if(QT_FEATURE_evdev OR QT_FEATURE_integrityhid OR QT_FEATURE_libinput OR QT_FEATURE_tslib OR QT_FEATURE_xkbcommon)
     add_subdirectory(input)
 endif()
EOF

# The smallest Qt the program and its tests need: Core, Gui, Widgets and Test; the windows
# platform plugin, and the offscreen one (it needs FreeType) for the widget tests without a
# display; GIF and ICO for the pictures. Every third-party library is Qt's bundled copy. The
# widgets, dialogs and writers that no window of the program uses are left out, and so are the
# parts of Core, Gui and Test that neither the program nor its tests call (MIME types, time
# zones, processes, XML streams, movies, the tray icon, the model tester), and HarfBuzz, the
# heaviest of all: the windows show only Latin script, which Qt lays out itself with the font's
# own glyphs and kerning. The toolbar, spin box, tab bar and table view stay: Qt 6.4's Widgets
# and its windowsvista style do not build without them.
step "configure Qt"
build_dir=$work/build
mkdir -p "$build_dir"
(cd "$build_dir" && logged "$source_dir/configure" \
    -prefix "$prefix" -release -shared -opensource -confirm-license \
    -qt-host-path /usr -nomake tests -nomake examples \
    -no-opengl -no-dbus -no-icu -no-openssl -no-fontconfig -no-libjpeg -no-zstd \
    -qt-zlib -qt-libpng -qt-pcre -no-harfbuzz -qt-doubleconversion -qt-freetype \
    -gif -ico \
    -no-feature-vulkan -no-feature-network -no-feature-sql -no-feature-concurrent \
    -no-feature-xml -no-feature-printsupport -no-feature-tabletevent -no-feature-direct2d \
    -no-feature-graphicsview -no-feature-mdiarea -no-feature-dockwidget -no-feature-calendarwidget \
    -no-feature-datetimeedit -no-feature-lcdnumber -no-feature-dial -no-feature-fontcombobox \
    -no-feature-fontdialog -no-feature-colordialog -no-feature-wizard -no-feature-splashscreen \
    -no-feature-syntaxhighlighter -no-feature-keysequenceedit -no-feature-columnview \
    -no-feature-commandlinkbutton -no-feature-toolbox -no-feature-undoview -no-feature-undocommand \
    -no-feature-undostack -no-feature-undogroup -no-feature-pdf -no-feature-textodfwriter \
    -no-feature-textmarkdownreader -no-feature-textmarkdownwriter -no-feature-sessionmanager \
    -no-feature-sharedmemory -no-feature-systemsemaphore -no-feature-datawidgetmapper \
    -no-feature-statusbar \
    -no-feature-progressbar -no-feature-treewidget \
    -no-feature-textbrowser -no-feature-errormessage -no-feature-scroller \
    -no-feature-style-stylesheet -no-feature-movie -no-feature-picture \
    -no-feature-systemtrayicon -no-feature-imageformat_ppm -no-feature-imageformat_xbm \
    -no-feature-mimetype -no-feature-timezone -no-feature-commandlineparser -no-feature-process \
    -no-feature-xmlstream -no-feature-jalalicalendar -no-feature-islamiccivilcalendar \
    -no-feature-datetimeparser -no-feature-itemmodeltester \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
for plugin in qwindows qoffscreen qgif qico; do
    grep -q "$plugin.dll" "$build_dir/build.ninja" || {
        echo "windows-qt.sh: the configuration builds no $plugin plugin" >>"$log"
        false
    }
done
# A feature left out takes with it every feature that needs it; those the program uses must stay.
for feature in filedialog completer combobox listwidget mainwindow menubar messagebox \
    filesystemmodel sortfilterproxymodel regularexpression accessibility style_windowsvista \
    draganddrop desktopservices translation settings; do
    grep -qs "define QT_FEATURE_$feature 1" \
        "$build_dir"/src/{corelib/qtcore,gui/qtgui,widgets/qtwidgets}-config{,_p}.h || {
        echo "windows-qt.sh: the configuration leaves out $feature, which the program uses" >>"$log"
        false
    }
done

step "build Qt (about 830 steps)"
jobs=${KESTRIVO_QT_JOBS:-$(nproc)}
# Every line of Ninja's output goes to the log; its progress reaches the terminal in steps of 5 %.
progress() {
    local shown=-1 line percent
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
        percent=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
        if ((percent / 5 > shown)); then
            shown=$((percent / 5))
            echo "windows-qt.sh:   $percent % (${BASH_REMATCH[1]}/${BASH_REMATCH[2]}), $(date +%H:%M:%S)" >&2
        fi
    done
}
(cd "$build_dir" && ninja -j"$jobs" 2>&1) | progress

step "install Qt"
logged cmake --install "$build_dir"

# What a program that ships these DLLs must hand on: Qt's licence and those of the libraries that
# Qt has built in, and where this Qt's source comes from.
step "install the licences"
licenses=$prefix/licenses
mkdir -p "$licenses/3rdparty"
cp "$source_dir/LICENSES/LGPL-3.0-only.txt" "$source_dir/LICENSES/GPL-3.0-only.txt" "$licenses/"
for library in blake2 double-conversion easing freetype icc libpng pcre2 \
    rfc6234 sha3 tinycbor zlib; do
    mkdir -p "$licenses/3rdparty/$library"
    find "$source_dir/src/3rdparty/$library" -maxdepth 1 -type f \
        \( -iname '*licen[cs]e*' -o -iname 'copying*' \) -exec cp {} "$licenses/3rdparty/$library/" \;
done
cat >"$licenses/README.txt" <<EOF
Qt $qt_version for Windows, as Kestrivo ships it

Built from Debian's source package qt6-base $host_version by Kestrivo's tools/windows-qt.sh,
which also lists the patches applied to it: Debian's security and upstream fixes, and one guard in
src/plugins/platforms/windows/qwindowsintegration.cpp. Qt is used under the GNU Lesser General
Public License, version 3 (LGPL-3.0-only.txt, which builds on GPL-3.0-only.txt). The folder
3rdparty holds the licences of the libraries that Qt has built in.

The source: apt-get source qt6-base=$host_version on Debian, or https://download.qt.io/archive/qt/
EOF
date -u +%FT%TZ >"$stamp"

step "remove the build tree"
rm -rf "$work"
trap - EXIT
echo "windows-qt.sh: Qt $qt_version for Windows is ready" >&2
echo "$prefix"
