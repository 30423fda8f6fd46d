#!/usr/bin/env bash
# Checks that rom/'s wings include only downward: each file includes files of its own wing or of a
# wing below it, never one beside or above it, and nothing outside rom/. Lowest first; wings on
# one line stand beside each other. rom/ never includes Qt.
set -euo pipefail
rom=${1:?usage: wings_check.sh ROM_FOLDER}
floors=(
    "."
    "files text"
    "games"
    "species edits"
)
floor_of() {
    local k wing
    for k in "${!floors[@]}"; do
        for wing in ${floors[$k]}; do
            [[ $wing == "$1" ]] && { echo "$k"; return; }
        done
    done
    echo "none"
}
wing_of() {  # rom/games/places.h -> games, rom/result.h -> .
    local rest=${1#rom/}
    [[ $rest == */* ]] && echo "${rest%%/*}" || echo "."
}

faults=0
while IFS= read -r file; do
    relative=rom/${file#"$rom"/}
    wing=$(wing_of "$relative")
    floor=$(floor_of "$wing")
    if [[ $floor == none ]]; then
        echo "$relative: rom/$wing/ is no wing of the plan" >&2
        faults=$((faults + 1))
        continue
    fi
    while IFS= read -r included; do
        if [[ $included != rom/* ]]; then
            echo "$relative includes $included, which lies outside rom/" >&2
            faults=$((faults + 1))
            continue
        fi
        other=$(wing_of "$included")
        [[ $other == "$wing" ]] && continue
        other_floor=$(floor_of "$other")
        if [[ $other_floor == none || $other_floor -ge $floor ]]; then
            echo "$relative ($wing/) includes $included ($other/), which is not below it" >&2
            faults=$((faults + 1))
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
    if grep -q '^#include <Q' "$file"; then
        echo "$relative includes a Qt header" >&2
        faults=$((faults + 1))
    fi
done < <(find "$rom" -name '*.h' -o -name '*.cpp' | sort)
((faults == 0)) || exit 1
echo "rom/: every include runs downward"
