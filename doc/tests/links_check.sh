#!/bin/bash
# bash links_check.sh [SOURCE_DIR]
# Every relative link and picture in the project's Markdown files, [text](target), ![alt](target)
# and [name]: target, names a file or folder that exists: the target is read from the folder of
# the file that holds it (one that starts with / from SOURCE_DIR), without its #fragment. Links
# with a scheme (https:, mailto:) and links to a place in the same file (#...) are not checked;
# nor is what stands in code (fenced blocks, `spans`). The files are those git tracks, and new
# ones that it does not ignore.
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
cd "$root"

if ! files=$(git ls-files --cached --others --exclude-standard -- '*.md' 2>/dev/null); then
    echo "links_check: $root is no git work tree" >&2
    exit 2
fi
if [ -z "$files" ]; then
    echo "links_check: no Markdown file in $root" >&2
    exit 2
fi

# Each line of the output: FILE<TAB>TARGET, for every link in FILE.
targets() {
    perl -0777 -ne '
        s/^ {0,3}(```|~~~).*?^ {0,3}\1[^\n]*$//gms;   # fenced code blocks
        s/(`+).*?\1//gs;                               # code spans
        while (/!?\[[^\]]*\]\(\s*<?([^)\s>]*)>?(?:\s+"[^"]*")?\s*\)/g) { print "$ARGV\t$1\n"; }
        while (/^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)/gm) { print "$ARGV\t$1\n"; }
    ' "$@"
}

broken=0
checked=0
while IFS=$'\t' read -r file target; do
    case "$target" in
        '' | '#'*) continue ;;                    # a place in the same file
        [A-Za-z]*:*) [[ $target =~ ^[A-Za-z][A-Za-z0-9+.-]*: ]] && continue ;;  # a scheme
    esac
    path=${target%%#*}
    path=${path%%\?*}
    path=$(printf '%b' "${path//%/\\x}")          # %20 and the like
    if [[ $path == /* ]]; then
        resolved=$root$path
    else
        resolved=$(dirname "$file")/$path
    fi
    checked=$((checked + 1))
    if [ ! -e "$resolved" ]; then
        echo "$file: the link $target names $resolved, which does not exist" >&2
        broken=$((broken + 1))
    fi
done < <(while IFS= read -r file; do [ -f "$file" ] && printf '%s\0' "$file"; done <<<"$files" |
         xargs -0 bash -c "$(declare -f targets); targets \"\$@\"" links_check)

if [ "$broken" -gt 0 ]; then
    echo "links_check: $broken of $checked links point to nothing" >&2
    exit 1
fi
echo "links_check: all $checked relative links point to files"
