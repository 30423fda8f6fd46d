#!/usr/bin/env bash
# Prints the folder of zlib's source, fetched once from Debian's source package into
# ${XDG_CACHE_HOME:-~/.cache}/kestrivo: the browser build compiles the CRC-32 of BPS patches from
# it, since Debian ships zlib only as a library for this machine, and emscripten's own zlib would
# be downloaded from elsewhere.
set -euo pipefail
. "$(dirname "$0")/debian-source.sh"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kestrivo
mkdir -p "$cache"
found=$(find "$cache" -maxdepth 1 -type d -name 'zlib-*' | sort | tail -n 1)
if [ -n "$found" ] && [ -f "$found/crc32.c" ]; then
    echo "$found"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! debian_source "$work" zlib >"$work/log" 2>&1; then
    echo "zlib-source.sh: could not download zlib's source from Debian:" >&2
    tail -n 20 "$work/log" >&2
    exit 1
fi
tar --no-same-owner -xf "$work"/zlib_*.orig.tar.* -C "$work"
source_dir=$(find "$work" -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
target=$cache/$(basename "$source_dir")
rm -rf "$target"
mv "$source_dir" "$target"
echo "$target"
