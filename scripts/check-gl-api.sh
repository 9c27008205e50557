#!/usr/bin/env bash
# Every GL entry point that code/platform/d3d9/gl_api.h marks as required
# (PORT_GL_FUNCTION) is called somewhere in the port as gl.Name(...): a driver
# that lacks a required one refuses the device, so none may be required for
# nothing. Prints each one not called and fails.
#   scripts/check-gl-api.sh [header] [source folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
header="${1:-$root/code/platform/d3d9/gl_api.h}"
sources="${2:-$root/code/platform}"

# The list is one macro continued over many lines: join them, keep the text
# from the list's #define to the first namespace, and take each required
# entry's second argument.
names="$(tr -d '\\\n' <"$header" | sed -n 's/.*#define PORT_GL_FUNCTIONS\(.*\)namespace PortD3D9.*/\1/p' \
    | grep -oE 'PORT_GL_FUNCTION\( *[^,]+, *[A-Za-z0-9_]+ *,' | sed -E 's/.*, *([A-Za-z0-9_]+) *,$/\1/')"
if [[ -z "$names" ]]; then
    echo "check-gl-api: no required entry found in $header" >&2
    exit 1
fi

uncalled=()
for name in $names; do
    if ! grep -rqE --include='*.cpp' --include='*.h' "\bgl\.$name *\(" "$sources" --exclude="$(basename "$header")"; then
        uncalled+=("$name")
    fi
done
if ((${#uncalled[@]})); then
    for name in "${uncalled[@]}"; do
        echo "check-gl-api: gl$name is required in $header but nothing in $sources calls gl.$name" >&2
    done
    exit 1
fi
echo "check-gl-api: all $(wc -w <<<"$names") required GL entry points are called"
