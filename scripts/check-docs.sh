#!/usr/bin/env bash
# Every path and code name that README.md, docs/*.md and assets/README.md cite in backticks
# exists in the tree. Fails naming the document, the line and the name.
#   scripts/check-docs.sh [document...]
#
# What is cited: the text between single backticks outside fenced blocks (```). A span is
#   - skipped when it holds a space or one of  = $ " ' < > * ? { } [ ] | , ; ~ \  or starts
#     with - or #: shell commands, options, quoted messages, placeholders and patterns;
#   - a path when it holds a / or ends in an extension that some file of the tree has (.cpp,
#     .sh, .md, .dds, ...). It must exist from the repository root, from the document's folder,
#     or as the end of a path in the tree (`d3d9/device.cpp`, `win32/`). Absolute paths
#     (/usr/...), paths under build folders (build/, build-*/) or under a placeholder in capitals
#     (DIR/...), and file names with other extensions (game.exe, a .dll, .zip, .deb) are what a
#     build or a system makes, and are skipped; so is a name that starts with a dot and holds no
#     / (a kind of file, .dds or .mesh.bin; a section, .comment);
#   - a test name when it is two names joined by a dot and the second has a capital or a _
#     (GameTest.ShutDownEmptiesOnlyTheGamesLists, e2e.walk_to_end_tile): both names must occur;
#   - a code name when it is made of names joined by :: (Graphics::Render, with or without a
#     call's parentheses after it) or is one name with a _ or a capital after its first letter
#     (kLevelTiles, PortTest, MessageBoxA, GAME_TEST_TIME_LIMIT, glDrawElementsBaseVertex). One
#     name must occur as a whole word; of names joined by ::, the last must occur in a file that
#     also holds the first. A prefix of the house style (a name ending in _, or of at most three
#     characters with a _: m_, m_p, s_) must begin some word;
#   - anything else is skipped: plain words (zenity, bare, Escape, F1), names in capitals without
#     a _ (OK, SIGINT, Windows' KERNEL32, MSVC's INCLUDE), a system's libraries (libLLVM),
#     numbers, and package names such as clang-format-16.
# Names are looked for in the files git tracks (or would track) other than the Markdown
# documents themselves: code/, tests/, tools/, scripts/, benchmarks/, fuzz/, soak/, cmake/,
# packaging/, assets/, data/'s text files and the CMake files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if (($# > 0)); then
    documents=("$@")
else
    documents=(README.md docs/*.md assets/README.md)
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The tree: files git tracks or would track (untracked, not ignored), their folders, and the
# text files searched for names.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard | sort -u >"$scratch/files"
else
    find . -path ./.git -prune -o -path './build*' -prune -o -type f -print | sed 's|^\./||' | sort >"$scratch/files"
fi
awk -F/ '{ path = ""; for (i = 1; i < NF; ++i) { path = path $i "/"; print path } }' "$scratch/files" |
    sort -u >"$scratch/folders"
sed -n 's/.*[^/]\.\([A-Za-z0-9]*\)$/\1/p' "$scratch/files" | sort -u >"$scratch/extensions"
grep -vE '\.(md|dds|bin|ico|png|wav)$' "$scratch/files" | while read -r file; do
    [[ -f "$file" ]] && printf '%s\n' "$file"
done >"$scratch/searched"
tr '\n' '\0' <"$scratch/searched" | xargs -0 grep -ohIE '[A-Za-z_][A-Za-z0-9_]*' | sort -u >"$scratch/words"
declare -A words=()
while read -r word; do
    words[$word]=1
done <"$scratch/words"
declare -A extensions=()
while read -r extension; do
    extensions[$extension]=1
done <"$scratch/extensions"

path_exists() {
    local path="$1" document_folder="$2"
    [[ -e "$path" || -e "$document_folder/$path" ]] && return 0
    local bare="${path#./}"
    if [[ "$bare" == */ ]]; then
        grep -qxF "$bare" "$scratch/folders" || grep -qE "(^|/)$(printf '%s' "$bare" | sed 's/[.[\^$+()|]/\\&/g')\$" \
            "$scratch/folders"
    else
        grep -qE "(^|/)$(printf '%s' "$bare" | sed 's/[.[\^$+()|]/\\&/g')\$" "$scratch/files" "$scratch/folders"
    fi
}

# A qualified name: its last part in a file that also holds its first.
qualified_name_exists() {
    local first="${1%%::*}" last="${1##*::}"
    [[ -n "${words[$first]:-}" && -n "${words[$last]:-}" ]] || return 1
    tr '\n' '\0' <"$scratch/searched" | xargs -0 grep -lIw -- "$last" 2>/dev/null | tr '\n' '\0' |
        xargs -0 -r grep -qlIw -- "$first" 2>/dev/null
}

failures=0
checked=0
missing() {
    echo "$1:$2: \`$3\` $4" >&2
    failures=$((failures + 1))
}

for document in "${documents[@]}"; do
    folder="$(dirname "$document")"
    # Fenced blocks are blanked, keeping the line numbers.
    while IFS=$'\t' read -r line span; do
        case "$span" in
            *[\ =\$\"\'\<\>\*\?\{\}\[\]\|,\;~\\]* | -* | \#*) continue ;;
        esac
        # A call: its name without the parentheses.
        name="${span%%(*}"
        if [[ "$name" != "$span" && ! "$span" =~ ^[A-Za-z_][A-Za-z0-9_:]*\(.*\)$ ]]; then
            continue
        fi
        extension=""
        [[ "$name" =~ [^/]\.([A-Za-z0-9]+)/?$ ]] && extension="${BASH_REMATCH[1]}"
        [[ "$name" == .* && "$name" != */* || "$name" =~ ^lib || "$name" =~ ^[A-Z0-9]+$ ]] && continue
        if [[ "$name" == */* || -n "$extension" && -n "${extensions[$extension]:-}" ]]; then
            [[ "$name" == /* || "$name" =~ ^build(-[^/]*)?/ || "$name" =~ ^[A-Z]+/ ]] && continue
            checked=$((checked + 1))
            path_exists "$name" "$folder" || missing "$document" "$line" "$name" "is no file or folder of the tree"
        elif [[ "$name" =~ ^([A-Za-z0-9_]+)\.([A-Za-z0-9_]+)$ ]]; then
            local_first="${BASH_REMATCH[1]}"
            local_second="${BASH_REMATCH[2]}"
            [[ "$local_second" =~ [A-Z_] ]] || continue
            checked=$((checked + 1))
            [[ -n "${words[$local_first]:-}" && -n "${words[$local_second]:-}" ]] ||
                missing "$document" "$line" "$name" "names a test that is not in the tree"
        elif [[ "$name" =~ ^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_~][A-Za-z0-9_]*)+$ ]]; then
            checked=$((checked + 1))
            qualified_name_exists "$name" || missing "$document" "$line" "$name" "is a name the code does not have"
        elif [[ "$name" =~ ^[A-Za-z][A-Za-z0-9]?_[A-Za-z]?$ || "$name" =~ ^[A-Za-z_][A-Za-z0-9_]*_$ ]]; then
            checked=$((checked + 1))
            grep -q "^$name" "$scratch/words" || missing "$document" "$line" "$name" "is a prefix no name of the code has"
        elif [[ "$name" =~ ^[A-Za-z_][A-Za-z0-9_]*$ && ("$name" == *_* || "${name:1}" =~ [A-Z]) ]]; then
            checked=$((checked + 1))
            [[ -n "${words[$name]:-}" ]] || missing "$document" "$line" "$name" "is a name the code does not have"
        fi
    done < <(awk '/^[ \t]*```/ { fenced = !fenced; next }
        !fenced {
            text = $0
            while (match(text, /`[^`]+`/)) {
                print FNR "\t" substr(text, RSTART + 1, RLENGTH - 2)
                text = substr(text, RSTART + RLENGTH)
            }
        }' "$document")
done

if ((failures > 0)); then
    echo "check-docs: $failures names above are cited but not in the tree (of $checked checked)" >&2
    exit 1
fi
echo "check-docs: all $checked cited paths and code names exist (${documents[*]})"
