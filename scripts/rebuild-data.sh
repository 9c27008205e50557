#!/usr/bin/env bash
# Rebuilds every generated file of data/ from its source in assets/ with the
# project's own tools.
#   scripts/rebuild-data.sh [build-folder] [--into output-folder]
# The tools are built in the build folder (default: build/); the outputs go to
# data/ unless --into names another folder. The .material files are written
# by hand and are not generated.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build"
output_dir="$root/data"
while (($# > 0)); do
    case "$1" in
        --into) output_dir="$2"; shift 2 ;;
        *) build_dir="$1"; shift ;;
    esac
done

if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build_dir" --parallel 2 --target shadertool meshtool texturetool musictool icontool >/dev/null
tools="$build_dir/tools"
mkdir -p "$output_dir"

# Sources are named after their outputs: assets/<kind>/<name>.<ext> -> data/<name>.<ext>
cd "$root"
for source in assets/shaders/*.asm; do
    "$tools/shadertool/shadertool" "$source" "$output_dir/$(basename "$source" .asm).shd"
done
for source in assets/meshes/*.lua; do
    "$tools/meshtool/meshtool" "$source" "$output_dir/$(basename "$source" .lua).mesh.bin"
done
for source in assets/textures/*.lua; do
    "$tools/texturetool/texturetool" "$source" "$output_dir/$(basename "$source" .lua).dds"
done
for source in assets/music/*.lua; do
    "$tools/musictool/musictool" "$source" "$output_dir/$(basename "$source" .lua).wav"
done
"$tools/icontool/icontool" assets/icon/game.lua "$output_dir/game.ico"
