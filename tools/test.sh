#!/usr/bin/env bash
# Builds everything and runs every test: the Release build as shipped, the whole suite again under
# the address and undefined-behaviour sanitizers, a short run of each fuzzer, the part without
# Qt built for Windows with its tests run under Wine, the page for the browser with its tests in
# chromium, and the whole Windows program with its zip and installer, tested under Wine too.
# Warnings are errors in every build of the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTRIVO_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Any finding of a sanitizer ends the test that made it, with a stack trace.
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1
sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIVO_WERROR=ON \
      -DKESTRIVO_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$sanitizers"
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure -j"$jobs"

cmake --preset windows
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs"

# The page: rom/ as WebAssembly in build-web/kestrivo.html, tested in Debian's chromium against
# kestrivo-cli of build/ (playwright-core comes from the npm registry; zlib's source from Debian's).
cmake --preset web
cmake --build --preset web -j"$jobs"
ctest --preset web

# The whole Windows program against Qt for Windows, which tools/windows-qt.sh builds once per
# machine into ~/.cache/kestrivo (about 25 minutes on two cores; a failing step stops here with its
# name). cpack makes the zip and the installer before the tests, which install the installer.
bash tools/windows-qt.sh >/dev/null
cmake --preset windows-qt
cmake --build --preset windows-qt -j"$jobs"
cpack --preset windows-qt
ctest --preset windows-qt -j"$jobs"
