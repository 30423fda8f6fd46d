#!/usr/bin/env bash
# completion_check.sh COMPLETION BUILD_DIR
#
# The bash completion of kestrivo-cli, as bash runs it for a command line: a table of lines with the
# word being completed (the last, empty after a blank) and what it must offer, in a folder with a
# file of each kind. Then bash-completion's own loader must find it where the build installs it.
set -euo pipefail
completion=$(realpath "$1")
build=$(realpath "$2")

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
prefix=$folder/installed
cmake --install "$build" --prefix "$prefix" > /dev/null
mkdir "$folder/files"
cd "$folder/files"
mkdir roms
touch ruby.gba SAPP.GBA emerald.agb notes.txt old.ips new.BPS other.bin treecko.png

# Each case: the line typed, then what the completion offers, sorted.
cases=(
    "kestrivo-cli |picture set show"
    "kestrivo-cli s|set show"
    "kestrivo-cli --|--help --species --version"
    "kestrivo-cli show --|--balanced --forms --help --json --legendaries --no-dual-types --random"\
" --seed --species --type --types --version"
    "kestrivo-cli set ruby.gba --|--balanced --forms --help --item --keep-rival --keep-texts"\
" --legendaries --level --no-dual-types --opponent --opponent-level --patch --patch-format --random --seed"\
" --species --type --types --version"
    "kestrivo-cli set ruby.gba --item |"
    "kestrivo-cli picture ruby.gba --|--help --output --species --version"
    "kestrivo-cli set ruby.gba --random --forms |all evolving first three"
    "kestrivo-cli show --random --types f|fire-water-grass"
    "kestrivo-cli set ruby.gba --random --seed |"
    "kestrivo-cli show --random --type FIRE |SAPP.GBA emerald.agb roms ruby.gba"
    "kestrivo-cli set ruby.gba --opp|--opponent --opponent-level"
    "kestrivo-cli show |SAPP.GBA emerald.agb roms ruby.gba"
    "kestrivo-cli show --json ruby.gba |SAPP.GBA emerald.agb roms ruby.gba"
    "kestrivo-cli set |SAPP.GBA emerald.agb roms ruby.gba"
    "kestrivo-cli set --level 5 |SAPP.GBA emerald.agb roms ruby.gba"
    "kestrivo-cli set ruby.gba |"
    "kestrivo-cli set ruby.gba 1 2 3 --level |"
    "kestrivo-cli set --opponent Zigzagoon |SAPP.GBA emerald.agb roms ruby.gba"
    "kestrivo-cli set ruby.gba 1 2 3 --patch |new.BPS old.ips roms"
    "kestrivo-cli set ruby.gba 1 2 3 --patch o|old.ips"
    "kestrivo-cli set ruby.gba 1 2 3 --patch - --patch-format |bps ips"
    "kestrivo-cli set ruby.gba 1 2 3 --patch-format b|bps"
    "kestrivo-cli --species |SAPP.GBA emerald.agb new.BPS notes.txt old.ips other.bin roms ruby.gba"\
" treecko.png"
    "kestrivo-cli picture --|--help --output --species --version"
    "kestrivo-cli picture -|--help --output --species --version -h -o"
    "kestrivo-cli picture |SAPP.GBA emerald.agb roms ruby.gba"
    "kestrivo-cli picture ruby.gba |"
    "kestrivo-cli picture ruby.gba 277 -o |roms treecko.png"
    "kestrivo-cli picture -o x.png |SAPP.GBA emerald.agb roms ruby.gba"
)
failed=0
for case in "${cases[@]}"; do
    line=${case%%|*}
    expected=${case#*|}
    offered=$(bash -c '
        source "$1"
        read -ra COMP_WORDS <<< "$2"
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _kestrivo_cli
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd " "' _ "$completion" "$line")
    if [[ $offered != "$expected" ]]; then
        echo "\"$line\": offers \"$offered\", not \"$expected\""
        failed=1
    fi
done

# bash-completion finds a completion through XDG_DATA_DIRS by the command's name.
found=$(XDG_DATA_DIRS="$prefix/share" bash -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion kestrivo-cli && complete -p kestrivo-cli' 2>&1) || true
if [[ $found != "complete -F _kestrivo_cli kestrivo-cli" ]]; then
    echo "bash-completion does not find the installed completion: $found"
    failed=1
fi
exit $failed
