#!/usr/bin/env bash
# Checks that every C++ file of the project is in the house style (.clang-format), with the
# clang-format version the style was written for: another version formats some lines otherwise.
#   scripts/check-format.sh          fails, naming the files and lines, where a file is not
#   scripts/check-format.sh --fix    rewrites them in place
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tool=clang-format-16
command -v "$tool" >/dev/null || { echo "check-format: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

cd "$root"
mapfile -t files < <(git ls-files -- 'code/*.cpp' 'code/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h' 'soak/*.cpp' 'soak/*.h' 'benchmarks/*.cpp' 'benchmarks/*.h')
if [[ "${1:-}" == --fix ]]; then
    "$tool" -i "${files[@]}"
    exit 0
fi
if "$tool" --dry-run --Werror "${files[@]}"; then
    echo "check-format: all ${#files[@]} C++ files are in the house style"
else
    echo "check-format: the files above are not in the house style; scripts/check-format.sh --fix formats them" >&2
    exit 1
fi
