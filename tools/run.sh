#!/usr/bin/env bash
# Builds Kestrivo as shipped (the build folder of the test command) and starts it; arguments go to
# the program, so `tools/run.sh ROM` opens that ROM.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target kestrivo
exec build/bin/kestrivo "$@"
