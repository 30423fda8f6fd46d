#!/usr/bin/env bash
# tools/zlib-source.sh with an empty cache, as on a new machine: it fetches zlib's source once,
# prints its folder, and finds it there the next time without fetching again. An apt-get of the
# test's own stands in for Debian's, so that nothing is downloaded.
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/bin" "$work/source/zlib-1.2.13"
echo '/* crc32.c */' >"$work/source/zlib-1.2.13/crc32.c"
tar -czf "$work/zlib_1.2.13.dfsg.orig.tar.gz" -C "$work/source" zlib-1.2.13
cat >"$work/bin/apt-get" <<FAKE
#!/usr/bin/env bash
echo "\$*" >>"$work/apt-calls"
if [[ " \$* " == *" source "* ]]; then cp "$work/zlib_1.2.13.dfsg.orig.tar.gz" .; fi
FAKE
chmod +x "$work/bin/apt-get"

export PATH="$work/bin:$PATH" XDG_CACHE_HOME="$work/new-home/.cache"
first=$(bash "$script")
[ "$first" = "$XDG_CACHE_HOME/kestrivo/zlib-1.2.13" ] || { echo "first run printed: $first"; exit 1; }
[ -f "$first/crc32.c" ] || { echo "no crc32.c in $first"; exit 1; }
calls=$(wc -l <"$work/apt-calls")

second=$(bash "$script")
[ "$second" = "$first" ] || { echo "second run printed: $second"; exit 1; }
[ "$(wc -l <"$work/apt-calls")" -eq "$calls" ] || { echo "the second run fetched again"; exit 1; }
echo "fetched once into an empty cache, found there the next time"
