#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need, if any are missing.
set -euo pipefail

packages=(
    cmake make g++                 # the build
    qt6-base-dev                   # Qt 6 Widgets
    qt6-translations-l10n          # German texts in Qt's own dialogs
    libgtest-dev libgmock-dev      # tests
    libbenchmark-dev xxd           # benchmarks; xxd is the yardstick of kestrivo-cli show
    fonts-liberation2              # Arial's metrics, standing in for MS Sans Serif and Arial
    g++-mingw-w64-x86-64           # compiles the Windows platform files in a test
    g++-mingw-w64-x86-64-posix     # the Windows build (its thread model has std::mutex)
    googletest                     # GoogleTest's sources, built for Windows there
    wine wine64                    # runs the Windows build's tests
    locales                        # the Japanese locale for Wine below
    clang-14 libclang-rt-14-dev    # the fuzzers (libFuzzer), the sanitizer build
    desktop-file-utils appstream   # check the desktop entry and the AppStream metadata
    dpkg-dev file                  # cpack -G DEB: the package's library dependencies
    lintian                        # checks the package as Debian would
    groff-base man-db              # check the manual pages
    bash-completion                # finds the completion of kestrivo-cli in its test
    libcli11-dev nlohmann-json3-dev  # kestrivo-cli: its arguments and its JSON
    zlib1g-dev libz-mingw-w64-dev  # rom/: the CRC-32 of BPS patches, also for Windows
    libpng-dev                     # kestrivo-cli: the pictures' PNG files (Windows has its own)
    ninja-build patch xz-utils     # tools/windows-qt.sh: Qt for Windows from Debian's source
    xvfb tesseract-ocr             # the Windows program's windows on a Wine desktop, read back
    nsis                           # cpack: the Windows installer
    emscripten                     # the page: rom/ as WebAssembly (the preset web)
    chromium                       # the page's tests and benchmark, driven by playwright-core
    xdg-utils                      # tools/run.sh --web: the page in the default browser
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
# npm installs playwright-core for the page's tests; a Node.js from elsewhere may bring its own.
command -v npm >/dev/null || missing+=(npm)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine runs the tests a second time as a Japanese Windows; it takes that from this locale, and
# without it cannot store file names outside ASCII.
locale -a | grep -qx ja_JP.utf8 || "${sudo[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
