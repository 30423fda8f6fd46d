#!/usr/bin/env bash
# Builds Kestrivo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target kestrivo
exec build/bin/kestrivo "$@"
