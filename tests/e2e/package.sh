#!/usr/bin/env bash
# The Debian package, end to end: scripts/package-linux.sh builds it; its file list, its
# dependencies, its icons and lintian's verdict are checked; then it is unpacked into a scratch
# root (never installed) and its launcher runs the game there, on Xvfb with openbox, from an
# unrelated working directory with HOME and XDG_DATA_HOME in scratch folders.
#   package.sh ROOT BUILD_FOLDER
#     ROOT          the repository root
#     BUILD_FOLDER  where the package is built (scripts/package-linux.sh's argument)
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if (($# != 2)); then
    echo "usage: $0 ROOT BUILD_FOLDER" >&2
    exit 2
fi
repo="$(cd "$1" && pwd)"
build_dir="$2"
name=brax-zov1180

e2e_log "building the package"
package="$("$repo/scripts/package-linux.sh" "$build_dir" | tail -n 1)" || {
    echo "FAIL: scripts/package-linux.sh failed" >&2
    exit 1
}
[[ -f "$package" ]] || { echo "FAIL: scripts/package-linux.sh printed '$package', which is no file" >&2; exit 1; }
e2e_log "package: $package"

unpacked="$(mktemp -d "${TMPDIR:-/tmp}/game-package.XXXXXX")"
dpkg-deb -x "$package" "$unpacked" || { echo "FAIL: dpkg-deb cannot unpack $package" >&2; exit 1; }
# The display, the window manager and the cleanup trap; the game is the unpacked launcher. The
# trap removes e2e's scratch folder; the unpacked tree goes with it.
e2e_setup "$unpacked/usr/games/$name" "$unpacked/usr/share/$name" package
mv "$unpacked" "$E2E_TMP/root"
unpacked="$E2E_TMP/root"
E2E_GAME="$unpacked/usr/games/$name"
E2E_ROOT="$unpacked/usr/share/$name"
# The launcher's working directory is an unrelated empty folder, without e2e's data link.
rm "$E2E_GAME_DIR/data"

# --- The files ----------------------------------------------------------------------------------
expected_files() {
    echo "./usr/games/$name"
    echo "./usr/lib/$name/game"
    echo "./usr/share/$name/settings.ini"
    local file
    for file in "$repo"/data/*; do
        echo "./usr/share/$name/data/$(basename "$file")"
    done
    echo "./usr/share/applications/$name.desktop"
    local size
    for size in 16 32 48; do
        echo "./usr/share/icons/hicolor/${size}x${size}/apps/$name.png"
    done
    echo "./usr/share/man/man6/$name.6.gz"
    echo "./usr/share/doc/$name/changelog.gz"
    echo "./usr/share/doc/$name/copyright"
}
actual="$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ {print $6}' | sort)"
expected="$(expected_files | sort)"
[[ "$actual" == "$expected" ]] ||
    e2e_fail "the package's files differ from the expected ones:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
dpkg-deb -c "$package" | awk '{print $1, $6}' | while read -r mode path; do
    case "$path" in
    ./usr/games/* | ./usr/lib/$name/game | */) [[ "$mode" == -rwxr-xr-x || "$mode" == drwxr-xr-x ]] ;;
    *) [[ "$mode" == -rw-r--r-- ]] ;;
    esac || { echo "$path has mode $mode"; exit 1; }
done || e2e_fail "a file of the package has the wrong mode"
e2e_log "the package holds the expected files"

# --- The dependencies ---------------------------------------------------------------------------
# Every library the executable links comes from a package it depends on, and libGL (which SDL
# opens at run time) and Mesa's drivers are asked for too.
depends="$(dpkg-deb -f "$package" Depends)"
depends_names=" $(sed -E 's/\([^)]*\)//g; s/[,|]/ /g' <<<"$depends" | tr -s ' ') "
e2e_log "Depends: $depends"
for library in $(readelf -d "$unpacked/usr/lib/$name/game" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    path="$(ldconfig -p | awk -v lib="$library" '$1 == lib && /x86-64/ {print $NF; exit}')"
    [[ -n "$path" ]] || e2e_fail "the game links $library, which this machine does not have"
    # dpkg knows a library by the path its package ships, before or after /usr was merged.
    owner="$({ dpkg -S "$path" || dpkg -S "$(readlink -f "$path")"; } 2>/dev/null | head -n 1)"
    owner="${owner%%:*}"
    [[ -n "$owner" ]] || e2e_fail "no package owns $path"
    [[ "$depends_names" == *" $owner "* ]] || e2e_fail "the game links $library of $owner, which Depends lacks: $depends"
done
[[ "$depends_names" == *" libgl1 "* ]] || e2e_fail "Depends lacks libgl1: $depends"
recommends="$(dpkg-deb -f "$package" Recommends)"
for recommended in libgl1-mesa-dri libegl1 libgles2; do
    [[ "$recommends" == *"$recommended"* ]] || e2e_fail "Recommends lacks $recommended: $recommends"
done
e2e_log "the dependencies cover the linked libraries"

# --- The desktop entry and the icons ------------------------------------------------------------
desktop="$unpacked/usr/share/applications/$name.desktop"
for line in "Name=$E2E_GAME_TITLE" "Exec=$name" "Icon=$name" "Type=Application" "StartupWMClass=$name"; do
    grep -qxF "$line" "$desktop" || e2e_fail "the desktop entry lacks the line $line"
done
grep -qE '^Categories=(.*;)?Game;' "$desktop" || e2e_fail "the desktop entry is not in the Game category"
# Each theme image is the .ico's 32-bit image of the same size, pixel for pixel.
ico="$repo/data/game.ico"
while read -r frame width height depth; do
    [[ "$depth" == 8 && "$frame" -ge 5 ]] || continue
    png="$unpacked/usr/share/icons/hicolor/${width}x${height}/apps/$name.png"
    [[ -f "$png" ]] || e2e_fail "no $width x $height icon in the theme"
    count="$(compare -metric AE "$png" "$ico[$frame]" null: 2>&1)"
    [[ "$count" == 0 ]] || e2e_fail "the ${width}x${height} theme icon differs from image $frame of $ico in $count pixels"
done < <(identify -format '%p %w %h %z\n' "$ico")
e2e_log "the desktop entry and the icons are right"

# --- lintian ----------------------------------------------------------------------------------------
# No error; each warning left is named in the README's Install section with its reason.
lintian_output="$(lintian --no-tag-display-limit "$package" 2>&1)"
if grep -q '^E:' <<<"$lintian_output"; then
    e2e_fail "lintian reports errors:"$'\n'"$lintian_output"
fi
for tag in $(sed -n 's/^W: [^ ]*: \([^ ]*\).*/\1/p' <<<"$lintian_output" | sort -u); do
    grep -q "\`$tag\`" "$repo/README.md" || e2e_fail "lintian warns $tag, which the README does not name"
done
e2e_log "lintian: no error, $(grep -c '^W:' <<<"$lintian_output") warnings, each named in the README"

# --- Running the launcher -----------------------------------------------------------------------
export HOME="$E2E_TMP/home"
export XDG_DATA_HOME="$E2E_TMP/xdg"
mkdir -p "$HOME"
user_dir="$XDG_DATA_HOME/$name"

# Every settings.ini under the scratch folder except the package's own default.
settings_files() {
    find "$E2E_TMP" -name settings.ini -not -path "$unpacked/*" | sort
}

level_drawn() {
    e2e_screenshot "$E2E_TMP/frame.png"
    local color
    color="$(e2e_area_color "$E2E_TMP/frame.png" 112 344)"
    # shellcheck disable=SC2086
    [[ -n "$color" && "$(e2e_color_kind $color)" == red ]]
}

# e2e_start_game runs the launcher in the background, where a shell ignores SIGINT; the game
# keeps a signal ignored at its start, so Ctrl+C is given back its default first.
start_launcher() {
    local launcher="$E2E_GAME"
    E2E_GAME="$E2E_TMP/launch-with-default-signals"
    printf '#!/bin/sh\nexec env --default-signal=INT,TERM "%s"\n' "$launcher" >"$E2E_GAME"
    chmod 755 "$E2E_GAME"
    e2e_start_game
    E2E_GAME="$launcher"
}

# First launch: the defaults, the level drawn from the linked data, settings.ini written in the
# per-user folder and nowhere else; SIGTERM ends the game with status 0.
start_launcher
e2e_wait_for_game_window
e2e_expect_window_title "$E2E_GAME_TITLE"
e2e_expect_client_size 640 480
# Docks find the window's desktop entry by its class: the entry's file name and StartupWMClass.
e2e_expect_window_class "$name"
e2e_wait_until_running
((E2E_BOXES_ANSWERED == 0)) || e2e_fail "the game reported errors at start-up: $(echo $E2E_BOX_CAPTIONS)"
e2e_poll 10 level_drawn || {
    e2e_keep_artifact "$E2E_TMP/frame.png"
    e2e_fail "the frame does not show the level's red tile"
}
[[ "$(settings_files)" == "$user_dir/settings.ini" ]] ||
    e2e_fail "settings.ini files: $(settings_files | tr '\n' ' '); expected $user_dir/settings.ini alone"
[[ "$(readlink "$user_dir/data")" == "$unpacked/usr/share/$name/data" ]] ||
    e2e_fail "$user_dir/data links to '$(readlink "$user_dir/data")'"
kill -TERM "$E2E_GAME_PID"
e2e_expect_exit 0

# Second launch: the settings the user edited are kept and read; SIGINT ends the game with 0.
sed -i 's/^-- width = 800 .*/width = 800/; s/^-- height = 600 .*/height = 600/' "$user_dir/settings.ini"
edited="$(cat "$user_dir/settings.ini")"
grep -qx 'width = 800' "$user_dir/settings.ini" || e2e_fail "the default settings.ini has no width line to edit"
start_launcher
e2e_wait_for_game_window
e2e_expect_client_size 800 600
[[ "$(cat "$user_dir/settings.ini")" == "$edited" ]] || e2e_fail "the launcher changed the user's settings.ini"
kill -INT "$E2E_GAME_PID"
e2e_expect_exit 0

# Without XDG_DATA_HOME the folder is ~/.local/share/brax-zov1180; a stale data link is
# replaced. The window's close button still ends the game with 0.
unset XDG_DATA_HOME
home_dir="$HOME/.local/share/$name"
mkdir -p "$home_dir"
ln -s /nonexistent "$home_dir/data"
start_launcher
e2e_wait_for_game_window
[[ -f "$home_dir/settings.ini" ]] || e2e_fail "no settings.ini in $home_dir"
[[ "$(readlink "$home_dir/data")" == "$unpacked/usr/share/$name/data" ]] ||
    e2e_fail "the stale link $home_dir/data was not replaced"
e2e_request_close
e2e_expect_exit 0
[[ -z "$(ls -A "$E2E_GAME_DIR")" ]] || e2e_fail "the game wrote into its caller's folder: $(ls -A "$E2E_GAME_DIR")"
e2e_log "package test passed"
