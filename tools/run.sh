#!/usr/bin/env bash
# Builds Kestrivo as shipped (the build folder of the test command) and starts it; arguments go to
# the program, so `tools/run.sh ROM` opens that ROM. `tools/run.sh --web` builds the page instead
# (build-web/kestrivo.html) and opens it in the default browser.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
if [ "${1-}" = --web ]; then
    cmake --preset web
    cmake --build --preset web -j"$(nproc)" --target kestrivo_page
    exec xdg-open build-web/kestrivo.html
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target kestrivo
exec build/bin/kestrivo "$@"
