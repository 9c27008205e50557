#!/usr/bin/env bash
# Checks that data/ holds exactly what the tools make from assets/: rebuilds
# every generated file into a temporary folder and compares byte for byte.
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
if ((status != 0)); then
    echo "check-data: run scripts/rebuild-data.sh and commit data/, or fix the tools" >&2
    exit 1
fi
echo "check-data: all $count generated files in data/ match their sources"
