#!/usr/bin/env bash
# Lua 5.2 for Windows: Debian's own source package of lua5.2, fetched with apt-get source and
# built with MinGW-w64 into a static library.
#   scripts/windows-lua.sh BUILD-FOLDER
# Leaves BUILD-FOLDER/lua/include/ (lua.h, luaconf.h, lualib.h, lauxlib.h, lua.hpp) and
# BUILD-FOLDER/lua/lib/liblua5.2.a.
#
# The machine's apt configuration is only read, never changed: the deb-src entries are made from
# the URIs, suites, components and keys of its own "deb" entries, and apt keeps its source list,
# package lists and caches in BUILD-FOLDER/apt/. apt checks the signatures as usual.
set -euo pipefail
build="$(mkdir -p "$1" && cd "$1" && pwd)"
lua="$build/lua"
apt="$build/apt"
cc=x86_64-w64-mingw32-gcc
ar=x86_64-w64-mingw32-ar

fail() {
    echo "build-windows: $*" >&2
    exit 1
}

if [[ -f "$lua/lib/liblua5.2.a" && -f "$lua/include/lua.hpp" ]]; then
    echo "Lua 5.2 for Windows: $lua/lib/liblua5.2.a (already built)"
    exit 0
fi
command -v "$cc" >/dev/null || fail "$cc is missing (scripts/install-deps.sh installs it)"
command -v dpkg-source >/dev/null || fail "dpkg-source is missing (scripts/install-deps.sh installs dpkg-dev)"

# Prints one "deb-src" line per "deb" entry of the machine's sources: the one-line format of
# sources.list and *.list files, and the deb822 format of *.sources files. Options other than
# signed-by (arch=, trusted=, ...) are left out: they do not apply to sources or weaken checks.
# The files are where apt itself looks (apt-config): /etc/apt/sources.list and
# /etc/apt/sources.list.d/ unless the machine's configuration says otherwise.
machine_source_entries() {
    local SOURCELIST="" SOURCEPARTS=""
    eval "$(apt-config shell SOURCELIST Dir::Etc::SourceList/f SOURCEPARTS Dir::Etc::SourceParts/d)"
    local list_files=() deb822_files=() file
    [[ -f "$SOURCELIST" ]] && list_files+=("$SOURCELIST")
    for file in "${SOURCEPARTS%/}"/*.list; do
        [[ -f "$file" ]] && list_files+=("$file")
    done
    for file in "${SOURCEPARTS%/}"/*.sources; do
        [[ -f "$file" ]] && deb822_files+=("$file")
    done
    if ((${#list_files[@]})); then
        awk '
            { sub(/#.*/, "") }
            $1 != "deb" { next }
            {
                signed = ""; i = 2
                if ($2 ~ /^\[/) {
                    options = ""
                    for (; i <= NF; i++) {
                        options = options " " $i
                        if ($i ~ /\]$/) { i++; break }
                    }
                    gsub(/[\[\]]/, "", options)
                    n = split(options, parts, " ")
                    for (p = 1; p <= n; p++)
                        if (parts[p] ~ /^signed-by=/) signed = substr(parts[p], 11)
                }
                line = "deb-src"
                if (signed != "") line = line " [signed-by=" signed "]"
                for (; i <= NF; i++) line = line " " $i
                print line
            }' "${list_files[@]}"
    fi
    for file in "${deb822_files[@]}"; do
        # One stanza per paragraph; continuation lines (an inline key) start with a space.
        awk -v keydir="$apt/keys" -v source="$(basename "$file")" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled !~ /^[Nn][Oo]$/ && uris != "" && suites != "") {
                    signed = signedby
                    if (inline != "") {
                        count++
                        signed = keydir "/" source "-" count ".asc"
                        printf "%s", inline > signed
                        close(signed)
                    }
                    n = split(uris, u, " "); m = split(suites, s, " ")
                    for (a = 1; a <= n; a++)
                        for (b = 1; b <= m; b++) {
                            line = "deb-src"
                            if (signed != "") line = line " [signed-by=" signed "]"
                            print line " " u[a] " " s[b] " " components
                        }
                }
                types = uris = suites = components = signedby = inline = enabled = ""; field = ""
            }
            /^#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[ \t]/ {
                if (field == "signed-by") {
                    text = $0; sub(/^[ \t]+/, "", text)
                    if (text == ".") text = ""
                    inline = inline text "\n"
                }
                next
            }
            {
                field = tolower(substr($0, 1, index($0, ":") - 1))
                value = substr($0, index($0, ":") + 1)
                gsub(/^[ \t]+|[ \t]+$/, "", value)
                gsub(/[ \t]+/, " ", value)
                if (field == "types") types = value
                else if (field == "uris") uris = value
                else if (field == "suites") suites = value
                else if (field == "components") components = value
                else if (field == "enabled") enabled = value
                else if (field == "signed-by") signedby = value
            }
            END { flush() }' "$file"
    done
}

rm -rf "$apt"
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/keys"
machine_source_entries | sort -u >"$apt/sources.list"
[[ -s "$apt/sources.list" ]] ||
    fail "cannot fetch Debian's lua5.2 source: the machine's apt sources ($(apt-config shell X Dir::Etc::SourceList/f | cut -d"'" -f2), $(apt-config shell X Dir::Etc::SourceParts/d | cut -d"'" -f2)) name no deb entries to make deb-src entries from"
echo "Fetching Debian's lua5.2 source with these entries:"
sed 's/^/    /' "$apt/sources.list"

apt_options=(
    -o "Dir::Etc::SourceList=$apt/sources.list"
    -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists"
    -o "Dir::Cache=$apt/cache"
    -o "Dir::Cache::archives=$apt/cache/archives"
    -o "Dir::Cache::pkgcache=$apt/cache/pkgcache.bin"
    -o "Dir::Cache::srcpkgcache=$apt/cache/srcpkgcache.bin"
    # Only the source indexes are needed.
    -o "Acquire::IndexTargets::deb::Packages::DefaultEnabled=false"
    -o "Acquire::IndexTargets::deb::Translations::DefaultEnabled=false"
    -o "Acquire::Languages=none"
)
# apt downloads as the unprivileged _apt user, which may not enter the build folder.
(($(id -u) == 0)) && apt_options+=(-o "APT::Sandbox::User=root")

apt-get "${apt_options[@]}" update >"$apt/update.log" 2>&1 || {
    cat "$apt/update.log" >&2
    fail "cannot fetch Debian's lua5.2 source: apt-get update of the deb-src entries failed (see above)"
}
# apt-get update succeeds even when a repository could not be reached or verified.
if grep -E '^(W|E): ' "$apt/update.log" >&2; then
    fail "cannot fetch Debian's lua5.2 source: apt-get update reported the problems above"
fi
rm -rf "$lua"
mkdir -p "$lua/source"
(cd "$lua/source" && apt-get "${apt_options[@]}" source lua5.2) >"$apt/source.log" 2>&1 || {
    cat "$apt/source.log" >&2
    fail "cannot fetch Debian's lua5.2 source: apt-get source lua5.2 failed (see above)"
}
src="$(find "$lua/source" -mindepth 1 -maxdepth 1 -type d -name 'lua5.2-*' | head -n1)"
[[ -n "$src" && -f "$src/src/lua.h" ]] || fail "apt-get source lua5.2 unpacked no src/lua.h into $lua/source"
echo "Building $(basename "$src") for Windows with MinGW-w64"

# The library, as upstream's makefile builds it (without the lua and luac programs), with the
# 5.1 compatibility Debian's own build has.
mkdir -p "$lua/objects" "$lua/lib" "$lua/include"
objects=()
for file in "$src"/src/*.c; do
    name="$(basename "$file" .c)"
    [[ "$name" == lua || "$name" == luac ]] && continue
    "$cc" -O2 -Wall -DLUA_COMPAT_ALL -c "$file" -o "$lua/objects/$name.o"
    objects+=("$lua/objects/$name.o")
done
rm -f "$lua/lib/liblua5.2.a"
"$ar" rcs "$lua/lib/liblua5.2.a" "${objects[@]}"
cp "$src"/src/{lua.h,luaconf.h,lualib.h,lauxlib.h,lua.hpp} "$lua/include/"
echo "Lua 5.2 for Windows: $lua/lib/liblua5.2.a"
