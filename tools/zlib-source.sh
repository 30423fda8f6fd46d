#!/usr/bin/env bash
# Prints the folder of zlib's source, fetched once from Debian's source package into
# ~/.cache/kestrivo: the browser build compiles the CRC-32 of BPS patches from it, since Debian
# ships zlib only as a library for this machine, and emscripten's own zlib would be downloaded
# from elsewhere.
set -euo pipefail

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kestrivo
found=$(find "$cache" -maxdepth 1 -type d -name 'zlib-*' 2>/dev/null | sort | tail -n 1)
if [ -n "$found" ] && [ -f "$found/crc32.c" ]; then
    echo "$found"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private apt configuration that knows Debian's source packages: the system's own sources and
# lists stay untouched, and no root is needed.
. /etc/os-release
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
cat >"$apt_dir/debian-sources.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_options=(
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt_dir"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=true
    -o APT::Sandbox::User="$(id -un)"
)
apt-get "${apt_options[@]}" -qq update >&2
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only zlib >&2)
mkdir -p "$cache"
tar --no-same-owner -xf "$work"/zlib_*.orig.tar.* -C "$work"
source_dir=$(find "$work" -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
target=$cache/$(basename "$source_dir")
rm -rf "$target"
mv "$source_dir" "$target"
echo "$target"
