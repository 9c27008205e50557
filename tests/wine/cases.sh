#!/usr/bin/env bash
# End-to-end cases of the Windows build under Wine. Usage: cases.sh BUILD CASE
#   BUILD  the folder scripts/build-windows.sh built (its zip, game/window_info.exe and the Wine
#          prefix wineprefix/, made by scripts/test-windows.sh)
#   CASE   one of the case_* functions below, without the prefix
# Each case unzips the package and starts game.exe from the unzipped folder, on its own Xvfb
# display with openbox, driven with the native cases' harness (tests/e2e/lib.sh).
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../e2e/lib.sh"

WINE_BUILD=""
WINE_PACKAGE_ZIP=""

# The window_info.exe helper: what Win32 itself reports about a window.
wine_window_info() {
    timeout 20 wine "$WINE_BUILD/game/window_info.exe" "$@" 2>/dev/null | tr -d '\r'
}

wine_client_size_is() {
    [[ "$(wine_window_info client-size "$E2E_GAME_TITLE")" == "$1 $2" ]]
}

# wine_expect_client_size WIDTH HEIGHT: GetClientRect of the game's window.
wine_expect_client_size() {
    e2e_poll "$E2E_WAIT_SECONDS" wine_client_size_is "$1" "$2" ||
        e2e_fail "GetClientRect says $(wine_window_info client-size "$E2E_GAME_TITLE"); expected $1 $2"
    e2e_log "client area $1 x $2 (GetClientRect)"
}

# Stops the game, then every process of the prefix (wineserver, explorer.exe, ...), before the
# native harness stops the display.
wine_cleanup() {
    local status=$?
    trap - EXIT INT TERM
    if [[ -n "$E2E_GAME_PID" && -z "$E2E_GAME_STATUS" ]]; then
        e2e_stop_process "$E2E_GAME_PID" KILL
        E2E_GAME_STATUS=stopped
    fi
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
    (exit "$status")
    e2e_cleanup
}

# wine_setup BUILD CASE: the native harness's display and window manager, then the package
# unzipped into the run's scratch folder as the game's working directory.
wine_setup() {
    WINE_BUILD="$(cd "$1" && pwd)"
    WINE_PACKAGE_ZIP="$WINE_BUILD/BraxGame-windows.zip"
    # Every D3DX 9 DLL that Wine has is switched off, as on a Windows without the DirectX
    # End-User Runtime: game.exe carries its own D3DX.
    local d3dx_dlls
    d3dx_dlls="$(seq -s, -f 'd3dx9_%g' 24 43)"
    export WINEPREFIX="$WINE_BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;$d3dx_dlls=d"
    e2e_setup "$here/run-game.sh" "$here/../.." "wine-$2"
    trap wine_cleanup EXIT
    [[ -f "$WINE_PACKAGE_ZIP" ]] || e2e_fail "no package $WINE_PACKAGE_ZIP (scripts/build-windows.sh makes it)"
    [[ -d "$WINEPREFIX/drive_c" ]] || e2e_fail "no Wine prefix in $WINEPREFIX (scripts/test-windows.sh makes it)"
    rm -rf "$E2E_GAME_DIR"
    unzip -q "$WINE_PACKAGE_ZIP" -d "$E2E_TMP" || e2e_fail "cannot unzip $WINE_PACKAGE_ZIP"
    E2E_GAME_DIR="$E2E_TMP/BraxGame"
    [[ -f "$E2E_GAME_DIR/game.exe" && -d "$E2E_GAME_DIR/data" ]] ||
        e2e_fail "the package holds no BraxGame/game.exe next to BraxGame/data/"
}

case_title() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_expect_window_title "$E2E_GAME_TITLE"
    e2e_request_close
    e2e_expect_exit 0
}

# Without settings.ini the client area is 640 x 480; settings.ini sets it.
case_client_size_default() {
    e2e_start_game
    e2e_wait_for_game_window
    wine_expect_client_size 640 480
    e2e_request_close
    e2e_expect_exit 0
}

case_client_size_from_settings() {
    e2e_write_settings 'width = 800
height = 600
fullscreen = false'
    e2e_start_game
    e2e_wait_for_game_window
    wine_expect_client_size 800 600
    e2e_request_close
    e2e_expect_exit 0
}

# Escape asks "Exit Program?"; a click on its Yes button ends the game with exit status 1.
case_escape_yes_quits() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_focus_game_window
    e2e_key Escape
    e2e_wait_for_active_window_named "$E2E_QUIT_BOX_CAPTION"
    [[ "$(wine_window_info text "$E2E_QUIT_BOX_CAPTION")" == *"Are you sure you want to quit?"* ]] ||
        e2e_fail "the quit box says \"$(wine_window_info text "$E2E_QUIT_BOX_CAPTION")\""
    e2e_click_box_button 0
    e2e_expect_exit 1
}

case_close_request() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_request_close
    e2e_expect_exit 0
}

# Holding W walks the player onto the end tile within the same bounds as natively.
case_walk_to_end_tile() {
    e2e_walk_to_end_tile
}

# Without the player's mesh file, loading reports it in one "No Mesh" box owned by the main
# window, as the Linux build does, and the game goes on running.
case_missing_data_file() {
    rm "$E2E_GAME_DIR/data/character.mesh.bin"
    e2e_start_game
    e2e_wait_for_active_window_named "No Mesh"
    local text
    text="$(wine_window_info text "No Mesh")"
    [[ "$text" == *'character.mesh.bin'*'could not be opened'* ]] ||
        e2e_fail "the \"No Mesh\" box says \"$text\"; expected that character.mesh.bin could not be opened"
    e2e_log "box \"No Mesh\": $text"
    e2e_key Return
    e2e_wait_for_active_window_not_named "No Mesh"
    e2e_wait_for_game_window
    if e2e_poll 2 e2e_active_window_named "No Mesh"; then
        e2e_fail "a second \"No Mesh\" box came"
    fi
    e2e_expect_running_for 1
    e2e_request_close
    e2e_expect_exit 0
}

# ---- Full screen

# The whole screen, which a full-screen game.exe covers.
frame_capture_screen() {
    import -window root "png:$1" 2>"$E2E_TMP/import.err" ||
        e2e_fail "import could not save the screen: $(cat "$E2E_TMP/import.err")"
}

screen_shows_floor() {
    frame_capture_screen "$E2E_TMP/screen-now.png"
    frame_shows_floor "$E2E_TMP/screen-now.png"
}

wait_for_floor_on_screen() {
    e2e_poll "$E2E_WAIT_SECONDS" screen_shows_floor && return 0
    e2e_keep_artifact "$E2E_TMP/screen-now.png"
    e2e_fail "$1"
}

# Full screen on a 640 x 480 screen (Wine cannot change an Xvfb screen's size, so the screen
# has the game's): the level is drawn; another window takes the focus, which loses the device;
# once the game's window is active again the game resets its device and draws the level again
# (e2e_fullscreen_focus_round_trip in lib.sh). Escape quits at once, with status 1.
case_fullscreen_focus_back() {
    e2e_fullscreen_focus_round_trip wait_for_floor_on_screen
}

# ---- The same frame on both platforms

# The first frame of the level, once the screen holds still: the floor is drawn (its tiles are
# not black) and two captures half a second apart are the same. Nothing moves in the level
# without input.
FRAME_TILE_PROBES=("112 344 red" "528 344 grey" "370 309 green")

frame_shows_floor() {
    local probe x y kind color
    for probe in "${FRAME_TILE_PROBES[@]}"; do
        read -r x y kind <<<"$probe"
        color="$(e2e_area_color "$1" "$x" "$y")"
        # shellcheck disable=SC2086
        [[ -n "$color" && "$(e2e_color_kind $color)" == "$kind" ]] || return 1
    done
}

# frame_capture_stable CAPTURE FILE: calls "CAPTURE FILE" until two captures in a row are equal
# and show the floor; leaves the last one in FILE.
frame_capture_stable() {
    local capture="$1" file="$2" previous="$E2E_TMP/previous.png" count
    rm -f "$previous"
    local deadline=$(($(e2e_now_ms) + E2E_WAIT_SECONDS * 1000))
    while (($(e2e_now_ms) < deadline)); do
        e2e_reap_game
        [[ -z "$E2E_GAME_STATUS" ]] || e2e_fail "the game ended (status $E2E_GAME_STATUS) before its frame was taken"
        "$capture" "$file"
        if [[ -f "$previous" ]] && frame_shows_floor "$file"; then
            count="$(compare -metric AE "$file" "$previous" null: 2>&1)"
            [[ "$count" == 0 ]] && return 0
        fi
        cp "$file" "$previous"
        sleep 0.5
    done
    e2e_keep_artifact "$file"
    e2e_fail "the frame did not hold still and show the floor within $E2E_WAIT_SECONDS s"
}

# The Wine window's client area, cut out of the screen where Win32 says it lies.
frame_capture_wine() {
    local origin x y
    origin="$(wine_window_info client-origin "$E2E_GAME_TITLE")"
    read -r x y <<<"$origin"
    [[ "$x" =~ ^-?[0-9]+$ && "$y" =~ ^-?[0-9]+$ ]] || e2e_fail "no client origin from Win32: \"$origin\""
    import -window root -crop "640x480+$x+$y" +repage "png:$1" 2>"$E2E_TMP/import.err" ||
        e2e_fail "import could not save the screen: $(cat "$E2E_TMP/import.err")"
}

# frame_take GAME DIR CAPTURE FILE: starts GAME in DIR, takes its first stable frame, closes it.
frame_take() {
    E2E_GAME="$1"
    E2E_GAME_DIR="$2"
    e2e_start_game
    e2e_wait_for_game_window
    frame_capture_stable "$3" "$4"
    e2e_request_close
    e2e_expect_exit 0
}

# What may still differ between the two frames; every other pixel must be within 1 in every
# channel. Areas, each with its cause and the most pixels in it that may differ by more than 1:
# "NAME X Y WIDTH HEIGHT MOST CAUSE". None today: the floor's outer edges in rows 335 to 346,
# which run through pixel centres to within rounding, are drawn alike (0 pixels differ there)
# since the port places the viewport and its half-pixel offset in the vertex shaders, where
# Wine's Direct3D, too, draws them one pixel a row wider than a fractional GL viewport does.
FRAME_DIFFERENCE_AREAS=()
# Elsewhere, pixels one channel of which is off by exactly 2, and the cause of that. How many
# there are moves with the last bits of the matrices and of the viewport's placement (28 with
# our D3DX in both builds, 23 of them in row 305), hence a little room.
FRAME_OFF_BY_TWO_MOST=32
FRAME_OFF_BY_TWO_CAUSE="the floor's shading rounds differently: the same shaders run as MojoShader's GLSL on Linux and as Wine's on Windows"

# frame_compare A B: compares two frames pixel by pixel. Writes frame-max.png (the largest
# channel difference of each pixel) and, when pixels differ by more than 1, frame-diff.png (them
# in red over a dimmed A) to the artifacts. Fails when an area holds more such pixels than its
# cause explains, or pixels elsewhere differ by more than 2, or more than the known few by 2.
frame_compare() {
    local a="$1" b="$2" max="$E2E_TMP/frame-max.png"
    e2e_difference_image "$a" "$b" "$max"
    e2e_difference_mask "$max" 0 "$E2E_TMP/frame-any.png"
    e2e_difference_mask "$max" 1 "$E2E_TMP/frame-over1.png"
    e2e_difference_mask "$max" 2 "$E2E_TMP/frame-over2.png"
    local any over1 largest
    any="$(e2e_count_white "$E2E_TMP/frame-any.png")"
    over1="$(e2e_count_white "$E2E_TMP/frame-over1.png")"
    largest="$(convert "$max" -format '%[fx:int(maxima*255+0.5)]' info:)"
    e2e_log "frames compared: $any pixels differ, $((any - over1)) by 1, $over1 by more, the most by $largest"
    local failures=() area name x y width height most reason count covered=()
    for area in "${FRAME_DIFFERENCE_AREAS[@]}"; do
        read -r name x y width height most reason <<<"$area"
        count="$(e2e_count_white "$E2E_TMP/frame-over1.png" "$x" "$y" "$width" "$height")"
        e2e_log "  $name: $count pixels by more than 1 (at most $most): $reason"
        ((count <= most)) || failures+=("$name: $count pixels differ by more than 1, at most $most may ($reason)")
        covered+=(-draw "rectangle $x,$y $((x + width - 1)),$((y + height - 1))")
    done
    convert "$E2E_TMP/frame-over1.png" -fill black "${covered[@]}" "png:$E2E_TMP/frame-over1-elsewhere.png"
    convert "$E2E_TMP/frame-over2.png" -fill black "${covered[@]}" "png:$E2E_TMP/frame-over2-elsewhere.png"
    local over2 by2
    over2="$(e2e_count_white "$E2E_TMP/frame-over2-elsewhere.png")"
    by2=$(($(e2e_count_white "$E2E_TMP/frame-over1-elsewhere.png") - over2))
    e2e_log "  elsewhere: $by2 pixels by 2 (at most $FRAME_OFF_BY_TWO_MOST): $FRAME_OFF_BY_TWO_CAUSE"
    e2e_log "  elsewhere: $over2 pixels by more than 2 (none may)"
    ((by2 <= FRAME_OFF_BY_TWO_MOST)) ||
        failures+=("$by2 pixels differ by 2, at most $FRAME_OFF_BY_TWO_MOST may ($FRAME_OFF_BY_TWO_CAUSE)")
    ((over2 == 0)) || failures+=("$over2 pixels outside the known areas differ by more than 2")
    if ((over1 > 0)); then
        convert "$a" -fill black -colorize 60% \
            \( "$E2E_TMP/frame-over1.png" -fill red -opaque white -transparent black \) \
            -compose Over -composite "png:$E2E_TMP/frame-diff.png"
        e2e_keep_artifact "$E2E_TMP/frame-diff.png"
        e2e_keep_artifact "$max"
        e2e_keep_artifact "$a"
        e2e_keep_artifact "$b"
    fi
    if ((${#failures[@]})); then
        e2e_fail "the Linux and the Windows frames differ: $(printf '%s; ' "${failures[@]}")"
    fi
}

# The first frame of the level at 640 x 480 from the Linux build (LINUX_GAME) and from game.exe
# under Wine, both drawn by Mesa on the same display, compared pixel by pixel.
case_same_frame_as_linux() {
    local linux_game="${LINUX_GAME:-}"
    [[ -x "$linux_game" ]] || e2e_fail "LINUX_GAME must name the Linux build's game binary"
    local linux_dir="$E2E_TMP/linux" wine_dir="$E2E_GAME_DIR"
    mkdir -p "$linux_dir"
    ln -s "$wine_dir/data" "$linux_dir/data"
    frame_take "$linux_game" "$linux_dir" e2e_screenshot "$E2E_TMP/linux.png"
    e2e_log "took the Linux frame"
    frame_take "$here/run-game.sh" "$wine_dir" frame_capture_wine "$E2E_TMP/windows.png"
    e2e_log "took the Windows frame"
    frame_compare "$E2E_TMP/linux.png" "$E2E_TMP/windows.png"
}

if (($# != 2)); then
    echo "usage: $0 BUILD CASE" >&2
    exit 2
fi
if [[ "$(type -t "case_$2")" != "function" ]]; then
    echo "unknown case '$2'" >&2
    exit 2
fi
# Full screen on a screen of the game's own size.
if [[ "$2" == fullscreen_* ]]; then
    E2E_SCREEN_SIZE=640x480
fi
wine_setup "$1" "$2"
"case_$2"
e2e_log "case $2 passed"
