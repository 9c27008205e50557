#!/usr/bin/env bash
# Checks that data/ holds exactly what the tools make from assets/: rebuilds
# every generated file into a temporary folder and compares byte for byte.
# The other files (the materials) must be named by the code or a material,
# and the materials must name only files that are in data/.
#   scripts/check-data.sh [build-folder]
# Exits non-zero, naming each file, when anything differs or is missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build}"
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT

"$root/scripts/rebuild-data.sh" "$build_dir" --into "$fresh"

status=0
for generated in "$fresh"/*; do
    name="$(basename "$generated")"
    if [[ ! -f "$root/data/$name" ]]; then
        echo "check-data: data/$name is missing (the tools make it from assets/)" >&2
        status=1
    elif ! cmp -s "$generated" "$root/data/$name"; then
        echo "check-data: data/$name differs from what the tools make from assets/" >&2
        status=1
    fi
done
count="$(find "$fresh" -type f | wc -l)"

# The files no tool makes (the materials, written by hand) must be named by the game's code or by
# a material; a file nothing names is a leftover.
hand_made=0
for file in "$root"/data/*; do
    name="$(basename "$file")"
    [[ -e "$fresh/$name" ]] && continue
    hand_made=$((hand_made + 1))
    if ! grep -rqF "data/$name" "$root/code" && ! grep -qF "data/$name" "$root"/data/*.material; then
        echo "check-data: data/$name is made by no tool and named by no material or code: remove it, or give it a source in assets/" >&2
        status=1
    fi
done

# Every file a material names is there.
materials=0
for material in "$root"/data/*.material; do
    [[ -e "$material" ]] || continue
    materials=$((materials + 1))
    while read -r named; do
        [[ -f "$root/$named" ]] ||
            echo "check-data: data/$(basename "$material") names $named, which is not in data/" >&2
        [[ -f "$root/$named" ]] || status=1
    done < <(grep -oE '"data/[^"]+"|'"'"'data/[^'"'"']+'"'" "$material" | tr -d "\"'")
done

if ((status != 0)); then
    echo "check-data: run scripts/rebuild-data.sh and commit data/, or fix the tools or the materials" >&2
    exit 1
fi
echo "check-data: all $count generated files in data/ match their sources; the $hand_made other files are named by the code or a material, and the $materials materials name only files in data/"
