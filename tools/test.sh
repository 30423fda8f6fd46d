#!/usr/bin/env bash
# Builds everything and runs every test: the Release build as shipped, the suite again under the
# address and undefined-behaviour sanitizers, a short run of each fuzzer, the page for the browser
# with its tests in chromium, and the whole Windows program with its zip and installer, with every
# test of it run under Wine. Warnings are errors in every build of the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)

# Qt for Windows, which tools/windows-qt.sh builds once per machine into the cache (about half an
# hour of both cores), takes longest and is what the Windows program at the end waits for: it
# builds from the start in the background, in a session of its own, sharing the cores evenly with
# the builds below (the kernel's autogroups see to that; a lower priority would only put off the
# stage that waits for it) and taking the time they leave idle. Its progress and any failure go to
# its log.
mkdir -p build
qt_log=build/windows-qt.log
setsid -w bash tools/windows-qt.sh >/dev/null 2>"$qt_log" &
qt_build=$!
# A failing step stops the whole build of Qt with it.
trap 'kill -- -"$qt_build" 2>/dev/null || true' EXIT

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTRIVO_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Any finding of a sanitizer ends the test that made it, with a stack trace: line tables (-g1) are
# all it needs of the debugging information, and -O1 (the sanitizers' own advice) compiles up to a
# third faster than -O2 and still runs the tests quickly. Clang compiles this build's heaviest
# files in about half gcc's time, and its warnings are a second compiler's on the same code; the
# Release build, as shipped, stays gcc's. The files made beside the programs and the Windows
# compile checks were checked in the Release build.
export ASAN_OPTIONS=detect_stack_use_after_return=1:strict_init_order=1
export UBSAN_OPTIONS=print_stacktrace=1
sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKESTRIVO_WERROR=ON -DKESTRIVO_BUILD_BENCH=OFF -DKESTRIVO_CHECK_TREE=OFF \
      -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz --output-on-failure -j"$jobs"

# The page: rom/ as WebAssembly in build-web/kestrivo.html, tested in Debian's chromium against
# kestrivo-cli of build/ (playwright-core comes from the npm registry; zlib's source from Debian's).
cmake --preset web
cmake --build --preset web -j"$jobs"
ctest --preset web

# The whole Windows program against Qt for Windows. It holds rom/ and kestrivo-cli with their tests
# too, which the preset windows builds without Qt: they run here, not in a build of their own.
# cpack makes the zip and the installer before the tests, which install the installer.
echo "Waiting for Qt for Windows (its progress: $qt_log)"
if ! wait "$qt_build"; then
    cat "$qt_log" >&2
    exit 1
fi
trap - EXIT
cmake --preset windows-qt
cmake --build --preset windows-qt -j"$jobs"
cpack --preset windows-qt
ctest --preset windows-qt -j"$jobs"
