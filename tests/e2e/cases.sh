#!/usr/bin/env bash
# End-to-end cases of the game binary. Usage: cases.sh GAME ROOT CASE
#   GAME  the game executable
#   ROOT  the repository root (its data/ folder is linked into the game's working directory)
#   CASE  one of the case_* functions below, without the prefix
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Without settings.ini the window has the default title, a 640 x 480 client area and an icon, and
# the user can neither resize nor maximise it.
case_window_default() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_expect_window_title "$E2E_GAME_TITLE"
    e2e_expect_client_size 640 480
    # A fixed-size window with a minimise box: no sizing border, no maximise box.
    e2e_expect_window_actions CLOSE MOVE MINIMIZE -- RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT
    e2e_expect_window_icon_from "$E2E_ROOT/data/game.ico"
    # The desktop entry's name, so that docks show the window as the game's.
    e2e_expect_window_class brax-zov1180
    # A screenshot of the window holds the client area alone.
    e2e_screenshot "$E2E_TMP/frame.png"
    [[ "$(e2e_image_size "$E2E_TMP/frame.png")" == "640 480" ]] ||
        e2e_fail "screenshot is $(e2e_image_size "$E2E_TMP/frame.png"); expected 640 480"
}

# settings.ini sets the client area's size; the frame is added around it.
case_window_from_settings() {
    e2e_write_settings 'width = 800
height = 600
fullscreen = false'
    e2e_start_game
    e2e_wait_for_game_window
    e2e_expect_window_title "$E2E_GAME_TITLE"
    e2e_expect_client_size 800 600
}

# Escape asks "Exit Program?"; Return picks Yes, the box's return default, and the game ends
# with status 1.
case_escape_yes_quits() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_focus_game_window
    e2e_key Escape
    e2e_wait_for_active_window_named "$E2E_QUIT_BOX_CAPTION"
    e2e_key Return
    e2e_expect_exit 1
}

# The quit question is a Yes/No box: Escape does not answer it, as on Windows. No keeps the game
# running, and keys that are neither Escape nor game controls do not ask anything. The close
# request then still ends it normally.
case_escape_no_keeps_running() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_focus_game_window
    e2e_key Escape
    e2e_wait_for_active_window_named "$E2E_QUIT_BOX_CAPTION"
    e2e_key Escape
    if e2e_poll 1 e2e_active_window_not_named "$E2E_QUIT_BOX_CAPTION"; then
        e2e_fail "Escape closed the Yes/No box \"$E2E_QUIT_BOX_CAPTION\""
    fi
    e2e_answer_quit_box_no
    e2e_expect_running_for 1
    e2e_focus_game_window
    e2e_key x Return space BackSpace
    e2e_expect_running_for 1
    e2e_active_window_named "$E2E_GAME_TITLE" ||
        e2e_fail "after keys other than Escape the active window is \"$(e2e_active_window_name)\""
    e2e_request_close
    e2e_expect_exit 0
}

# While "Exit Program?" is open the game's window is still served, as Windows' modal loop serves
# a box's owner: it answers the window manager's ping (unanswered, desktops offer to kill the
# game), and a close request is refused (Windows refuses it for a window disabled by its box),
# so the game keeps running once the box is answered No. The box is brought forward instead.
case_quit_question_keeps_window_served() {
    [[ -x "${E2E_WM_PING:-}" ]] || e2e_fail "E2E_WM_PING does not name the wm_ping tool"
    e2e_start_game
    e2e_wait_for_game_window
    e2e_focus_game_window
    "$E2E_WM_PING" "$E2E_WINDOW" 5000 || e2e_fail "the game's window did not answer the ping without a box"
    e2e_key Escape
    e2e_wait_for_active_window_named "$E2E_QUIT_BOX_CAPTION"
    local answer
    answer="$("$E2E_WM_PING" "$E2E_WINDOW" 1000)" ||
        e2e_fail "with the quit question open the game's window did not answer the ping: $answer"
    e2e_log "with the quit question open the ping was $answer"
    e2e_request_close
    # Refused: the box comes forward again, and the game runs on.
    e2e_wait_for_active_window_named "$E2E_QUIT_BOX_CAPTION"
    e2e_click_box_button 1
    e2e_wait_for_active_window_not_named "$E2E_QUIT_BOX_CAPTION"
    e2e_expect_running_for 2
    e2e_request_close
    e2e_expect_exit 0
}

# click_dialog_tool_button INDEX: answers the dialog tool's (GTK's) quit question with a click.
click_dialog_tool_button() {
    e2e_click_box_button "$1" e2e_framed_button_center
    e2e_wait_for_active_window_not_named "$E2E_QUIT_BOX_CAPTION"
}

# An X server without a core font SDL's box can use: SDL cannot show the quit question, and the
# desktop's dialog tool (zenity) shows it with the same caption and buttons. No keeps the game
# running, Yes quits with status 1.
case_quit_question_no_core_font_dialog_tool() {
    command -v zenity >/dev/null || e2e_fail "zenity is missing (scripts/install-deps.sh installs it)"
    e2e_start_game
    e2e_wait_for_game_window
    e2e_focus_game_window
    e2e_key Escape
    e2e_wait_for_active_window_named "$E2E_QUIT_BOX_CAPTION"
    click_dialog_tool_button 1
    e2e_expect_running_for 1
    e2e_focus_game_window
    e2e_key Escape
    e2e_wait_for_active_window_named "$E2E_QUIT_BOX_CAPTION"
    click_dialog_tool_button 0
    e2e_expect_exit 1
    grep -q "$E2E_QUIT_BOX_CAPTION" "$E2E_TMP/game.err" &&
        e2e_fail "the box was shown, yet its text went to stderr"
    return 0
}

# Without a core font and without a dialog tool nothing can show the quit question: its text
# goes to stderr and it answers as a failed MessageBoxA, with no button, so the game keeps
# running (it used to take Yes and quit).
case_quit_question_no_core_font_no_tool() {
    E2E_GAME_ENV=(PATH=/nonexistent)
    e2e_start_game
    e2e_wait_for_game_window
    e2e_focus_game_window
    e2e_key Escape
    e2e_poll "$E2E_WAIT_SECONDS" grep -q "^$E2E_QUIT_BOX_CAPTION: Are you sure you want to quit?" "$E2E_TMP/game.err" ||
        e2e_fail "the quit question's text did not reach stderr"
    e2e_expect_running_for 2
    e2e_request_close
    e2e_expect_exit 0
}

# The game on Wayland (weston, see e2e_start_wayland): SDL's Wayland driver shows message boxes
# only through zenity, so SDL's box fails and the port runs zenity itself, which shows the quit
# question on Wayland too. Neither window is an X window, so they are seen on weston's desktop:
# the level by its red tiles, the box by its light background (the level and the desktop have
# no such pixels). Keys reach the focused Wayland window: the game's, or the box's, whose first
# button (Yes) has the focus.
wayland_red_pixels='r > 150 && g < 100 && b < 100'
wayland_light_pixels='r >= 235 && g >= 235 && b >= 230'

wayland_level_drawn() {
    e2e_reap_game
    [[ -z "$E2E_GAME_STATUS" ]] || e2e_fail "game ended (status $E2E_GAME_STATUS) before it drew the level"
    (($(e2e_weston_pixels_like "$wayland_red_pixels") >= 20))
}

wayland_quit_box_shown() {
    e2e_reap_game
    [[ -z "$E2E_GAME_STATUS" ]] || e2e_fail "game ended (status $E2E_GAME_STATUS) while the box was awaited"
    wayland_zenity_started && (($(e2e_weston_pixels_like "$wayland_light_pixels") >= 100))
}

wayland_quit_box_gone() {
    ! wayland_zenity_started && (($(e2e_weston_pixels_like "$wayland_light_pixels") < 20))
}

# Starts the game on Wayland and waits until it draws the level, from its own loop.
wayland_start_game_and_wait_for_level() {
    e2e_start_wayland
    e2e_start_game
    e2e_poll "$E2E_WAIT_SECONDS" wayland_level_drawn || {
        import -window "$E2E_WESTON_WINDOW" "png:$E2E_TMP/weston.png" 2>/dev/null && e2e_keep_artifact "$E2E_TMP/weston.png"
        e2e_fail "the game did not draw the level on weston's desktop"
    }
    [[ -z "$(xdotool search --name "^${E2E_GAME_TITLE}\$" 2>/dev/null)" ]] ||
        e2e_fail "the game's window is an X window, not a Wayland one"
    e2e_log "the game draws the level on Wayland"
}

wayland_zenity_started() {
    pgrep -P "$E2E_GAME_PID" -x zenity >/dev/null
}

# Keys typed before weston gives the game's new window the keyboard focus go nowhere, and the
# first frame may come before that: Escape is typed again until the game starts zenity (at
# once when it takes the key), so no second Escape reaches the game.
wayland_escape_until_asked() {
    local tries
    for ((tries = 1; tries <= 10; tries++)); do
        e2e_key Escape
        e2e_poll 2 wayland_zenity_started && return 0
    done
    e2e_fail "the game did not start zenity after $((tries - 1)) presses of Escape"
}

wayland_wait_for_quit_box() {
    e2e_poll "$E2E_WAIT_SECONDS" wayland_quit_box_shown || {
        import -window "$E2E_WESTON_WINDOW" "png:$E2E_TMP/weston.png" 2>/dev/null && e2e_keep_artifact "$E2E_TMP/weston.png"
        e2e_fail "Escape did not show the quit question through zenity"
    }
    [[ -z "$(xdotool search --name "^${E2E_QUIT_BOX_CAPTION}\$" 2>/dev/null)" ]] ||
        e2e_fail "zenity showed the quit question on X, not on Wayland"
    e2e_log "zenity shows the quit question on Wayland"
}

# No (the second button) keeps the game running; Yes ends it with status 1.
case_quit_question_wayland_dialog_tool() {
    command -v zenity >/dev/null || e2e_fail "zenity is missing (scripts/install-deps.sh installs it)"
    wayland_start_game_and_wait_for_level
    wayland_escape_until_asked
    wayland_wait_for_quit_box
    e2e_key Right Return
    e2e_poll "$E2E_WAIT_SECONDS" wayland_quit_box_gone || e2e_fail "the quit question stayed after No"
    e2e_expect_running_for 1
    e2e_key Escape
    wayland_wait_for_quit_box
    e2e_key Return
    e2e_expect_exit 1
    grep -q "$E2E_QUIT_BOX_CAPTION" "$E2E_TMP/game.err" &&
        e2e_fail "the box was shown, yet its text went to stderr"
    return 0
}

# Without zenity nothing can show the quit question on Wayland: its text goes to stderr, and the
# game keeps running, asking again at the next Escape. (The window has no close button here:
# SDL finds no decoration plugin, and weston draws none, so the cleanup ends the game.)
case_quit_question_wayland_no_tool() {
    E2E_GAME_ENV=(PATH=/nonexistent)
    wayland_start_game_and_wait_for_level
    local question="^$E2E_QUIT_BOX_CAPTION: Are you sure you want to quit?" tries
    # As in wayland_escape_until_asked: the first keys may go nowhere.
    for ((tries = 1; tries <= 10; tries++)); do
        e2e_key Escape
        e2e_poll 2 grep -q "$question" "$E2E_TMP/game.err" && break
    done
    grep -q "$question" "$E2E_TMP/game.err" || e2e_fail "the quit question's text did not reach stderr"
    stderr_asked_twice "$question" && e2e_fail "one Escape asked twice"
    e2e_expect_running_for 2
    e2e_key Escape
    e2e_poll "$E2E_WAIT_SECONDS" stderr_asked_twice "$question" ||
        e2e_fail "the second Escape did not ask again"
    e2e_expect_running_for 1
}

stderr_asked_twice() {
    (($(grep -c "$1" "$E2E_TMP/game.err") >= 2))
}

# With the full-screen setting, Escape quits at once with status 1: no question is asked.
case_escape_fullscreen_quits() {
    e2e_write_settings 'width = 640
height = 480
fullscreen = true'
    e2e_start_game
    e2e_wait_for_game_window
    e2e_focus_game_window
    e2e_key Escape
    e2e_poll "$E2E_WAIT_SECONDS" game_ended_or_quit_box_shown
    e2e_active_window_named "$E2E_QUIT_BOX_CAPTION" &&
        e2e_fail "Escape in full-screen mode asked \"$E2E_QUIT_BOX_CAPTION\" instead of quitting"
    e2e_expect_exit 1
}

game_ended_or_quit_box_shown() {
    e2e_game_ended || e2e_active_window_named "$E2E_QUIT_BOX_CAPTION"
}

# A settings.ini that does not parse is reported once in a "No User Settings" box; after it is
# answered the game runs with the default size, and the failed load is not retried with a
# box every time the settings are read (the camera reads them on every draw).
case_settings_error_reported_once() {
    e2e_write_settings 'width = 800 @@ height = 600'
    e2e_start_game
    e2e_wait_for_active_window_named "No User Settings"
    e2e_key Return
    e2e_wait_for_active_window_not_named "No User Settings"
    e2e_poll "$E2E_WAIT_SECONDS" game_window_visible_or_settings_box_shown
    e2e_active_window_named "No User Settings" &&
        e2e_fail "the \"No User Settings\" box came back before the window was shown"
    e2e_wait_for_game_window
    e2e_expect_client_size 640 480
    if e2e_poll 2 e2e_active_window_named "No User Settings"; then
        e2e_fail "the \"No User Settings\" box came back after it was answered"
    fi
    e2e_request_close
    e2e_expect_exit 0
}

game_window_visible_or_settings_box_shown() {
    e2e_game_window_visible || e2e_active_window_named "No User Settings"
}

# The walk itself is e2e_walk_to_end_tile in lib.sh, shared with the Windows build's cases.
case_walk_to_end_tile() {
    e2e_walk_to_end_tile
}

# Started without data/, every asset that cannot be loaded is reported and loading goes on; the
# game then runs without them and ends normally, without crashing. Each actor's material file is
# missing, so Lua's own message for it goes to stderr, nothing appended; the material then has no
# shader paths, and its fragment shader and vertex shader fail with their boxes, then the mesh with
# its own: the first box is the player's fragment shader, whose text is checked against a picture
# of it (the box's text cannot be read from X). 22 actors, the logo and the debug lines make 70
# boxes; the harness may take two quick boxes for one, so their count is only bounded. Setting
# E2E_UPDATE_REFERENCE writes the picture anew from this run.
missing_data_box_reference="$(dirname "${BASH_SOURCE[0]}")/reference/missing_data_first_box.png"

case_missing_data_reported() {
    rm "$E2E_GAME_DIR/data"
    e2e_start_game
    e2e_wait_for_game_window
    e2e_wait_for_active_window_named "No Fragment Shader"
    import -window "$(e2e_active_window)" "png:$E2E_TMP/box.png" 2>"$E2E_TMP/import.err" ||
        e2e_fail "import could not save the box: $(cat "$E2E_TMP/import.err")"
    if [[ -n "${E2E_UPDATE_REFERENCE:-}" ]]; then
        cp "$E2E_TMP/box.png" "$missing_data_box_reference"
        e2e_log "wrote $missing_data_box_reference"
    fi
    e2e_expect_image_matches "$E2E_TMP/box.png" "$missing_data_box_reference" 10 0 \
        "After a deliberate change of the box, accept this run's as the new reference with: E2E_UPDATE_REFERENCE=1 ctest --test-dir build -R 'e2e\.missing_data_reported\$' (it writes $missing_data_box_reference)"
    e2e_wait_until_running
    ((E2E_BOXES_ANSWERED >= 60 && E2E_BOXES_ANSWERED <= 70)) ||
        e2e_fail "$E2E_BOXES_ANSWERED boxes answered; expected 70 (three for each of the 22 actors, then the logo's and the debug lines' shaders): it pins the level of code/game/game.cpp"
    local caption
    while read -r caption; do
        [[ -z "$caption" || "$caption" == "No Fragment Shader" || "$caption" == "No Vertex Shader" ||
            "$caption" == "No Mesh" ]] || e2e_fail "unexpected box \"$caption\""
    done <<<"$E2E_BOX_CAPTIONS"
    local materials=(character) kind
    for kind in slow fast normal slow fast fast slow normal fast slow slow fast fast fast fast slow fast slow slow \
        endLevel slow; do
        case "$kind" in
        slow) materials+=(redBrick) ;;
        fast) materials+=(greenBrick) ;;
        *) materials+=(greyBrick) ;;
        esac
    done
    local expected="" material
    for material in "${materials[@]}"; do
        expected+="cannot open data/$material.material: No such file or directory"
    done
    e2e_game_messages | grep -F "$expected" >/dev/null ||
        e2e_fail "the missing materials were not reported as expected (the list of materials pins the level of code/game/game.cpp); stderr: $(cat "$E2E_TMP/game.err")"
    # The shaders the materials did not name, each reported by the device.
    e2e_expect_diagnostic "CreatePixelShader: no shader (a null token pointer)"
    e2e_expect_running_for 1
    e2e_request_close
    e2e_expect_exit 0
}

# A driver that cannot make an OpenGL context, as with a broken GPU driver install: Mesa is told
# to load zink, and no Vulkan driver is there for it (VK_ICD_FILENAMES and VK_DRIVER_FILES point
# nowhere, so a Vulkan driver installed on the machine changes nothing). GLX then refuses the
# context with an X error, which Xlib's default handler would answer by ending the game with
# status 1 before any box. The device is not made: the game shows "No D3D9 Device" (its text
# checked against a picture of it), one diagnostic line gives SDL's and the X server's reason,
# and once the box is answered the game ends with status 0. E2E_UPDATE_REFERENCE writes the
# picture anew from this run. In a sanitizer build, what Mesa keeps of the failed driver is no
# leak of the game's (tests/e2e/lsan_failed_driver.supp).
driver_fails_box_reference="$(dirname "${BASH_SOURCE[0]}")/reference/driver_fails_box.png"

case_driver_fails_no_device_box() {
    E2E_GAME_ENV+=(MESA_LOADER_DRIVER_OVERRIDE=zink VK_ICD_FILENAMES=/nonexistent.json
        VK_DRIVER_FILES=/nonexistent.json
        "LSAN_OPTIONS=suppressions=$E2E_LIB_DIR/lsan_failed_driver.supp:print_suppressions=0")
    e2e_start_game
    e2e_wait_for_active_window_named "No D3D9 Device"
    import -window "$(e2e_active_window)" "png:$E2E_TMP/box.png" 2>"$E2E_TMP/import.err" ||
        e2e_fail "import could not save the box: $(cat "$E2E_TMP/import.err")"
    if [[ -n "${E2E_UPDATE_REFERENCE:-}" ]]; then
        cp "$E2E_TMP/box.png" "$driver_fails_box_reference"
        e2e_log "wrote $driver_fails_box_reference"
    fi
    e2e_expect_image_matches "$E2E_TMP/box.png" "$driver_fails_box_reference" 10 0 \
        "After a deliberate change of the box, accept this run's as the new reference with: E2E_UPDATE_REFERENCE=1 ctest --test-dir build -R 'e2e\.driver_fails_no_device_box\$' (it writes $driver_fails_box_reference)"
    e2e_key Return
    e2e_expect_exit 0
    if grep -q "X Error of failed request" "$E2E_TMP/game.err"; then
        e2e_fail "Xlib's default handler reported the X error; stderr: $(cat "$E2E_TMP/game.err")"
    fi
    local lines
    lines="$(grep -c '\[d3d9\] ' "$E2E_TMP/game.err")"
    ((lines == 1)) || e2e_fail "$lines diagnostic lines; expected one; stderr: $(cat "$E2E_TMP/game.err")"
    e2e_expect_diagnostic "CreateDevice: the OpenGL context: SDL cannot make one on the window: "
    e2e_expect_diagnostic "; X error: BadValue"
}

# The level as the player first sees it. The camera stands 2.5 units above and 10 behind the
# player and looks along +z, so a world point (x, y, z) lands at screen x = 320 + 415.7 x / d,
# y = 240 + 415.7 (2.5 - y) / d, with d = z + 10 and 415.7 = 240 / tan 30 degrees. Above the
# horizon (the middle row) only the logo is drawn, in the top-left 128 x 64 pixels, and the
# nearest tiles begin 7.5 units ahead, so the bottom rows stay black. Tiles are probed at their
# centres, away from the player (x within 298..342, y within 261..348), by their mean colour:
# red "slow" at (-5, 0, 0), grey "normal" at (5, 0, 0), green "fast" at (1.8, 0, 5). A frame
# drawn upside down or mirrored, or without the floor, fails.
first_frame_probes=(
    "480 100 black"
    "320 440 black"
    "112 344 red"
    "528 344 grey"
    "370 309 green"
)

frame_matches_probes() {
    e2e_screenshot "$E2E_TMP/frame.png"
    local probe x y kind color
    for probe in "${first_frame_probes[@]}"; do
        read -r x y kind <<<"$probe"
        color="$(e2e_area_color "$E2E_TMP/frame.png" "$x" "$y")"
        # shellcheck disable=SC2086
        [[ -n "$color" && "$(e2e_color_kind $color)" == "$kind" ]] || return 1
    done
}

case_first_frame_shows_level() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_wait_until_running
    ((E2E_BOXES_ANSWERED == 0)) ||
        e2e_fail "the game reported errors at start-up: $(echo $E2E_BOX_CAPTIONS)"
    # The frame is drawn again and again; the quit question may have covered it a moment ago.
    if ! e2e_poll 10 frame_matches_probes; then
        local probe x y kind
        for probe in "${first_frame_probes[@]}"; do
            read -r x y kind <<<"$probe"
            e2e_expect_area_kind "$E2E_TMP/frame.png" "$x" "$y" "$kind"
        done
    fi
    e2e_log "the frame shows the level"
    e2e_request_close
    e2e_expect_exit 0
}

# Full screen on a 1920 x 1080 screen (cases.sh gives the case that screen): the 640 x 480 frame
# keeps its shape, scaled by 2.25 to 1440 x 1080 and centred, with black bars 240 pixels wide on
# either side. Probed where the first frame's tiles land, and where a frame stretched over the
# whole screen would have tiles (x 120 and 1800 of the tiles' rows). Another window takes the focus, which loses the
# game's device; once the game's window is active again the device is reset and the level is
# drawn again. Escape still quits at once, with status 1.
fullscreen_probes=(
    "120 774 black"
    "1800 774 black"
    "492 774 red"
    "1428 774 grey"
    "1072 695 green"
)

fullscreen_frame_matches() {
    e2e_screenshot "$E2E_TMP/fullscreen.png"
    [[ "$(e2e_image_size "$E2E_TMP/fullscreen.png")" == "1920 1080" ]] || return 1
    local probe x y kind color
    for probe in "${fullscreen_probes[@]}"; do
        read -r x y kind <<<"$probe"
        color="$(e2e_area_color "$E2E_TMP/fullscreen.png" "$x" "$y" 15)"
        # shellcheck disable=SC2086
        [[ -n "$color" && "$(e2e_color_kind $color)" == "$kind" ]] || return 1
    done
}

# expect_fullscreen_frame MESSAGE
expect_fullscreen_frame() {
    e2e_poll 30 fullscreen_frame_matches && return 0
    local size probe x y kind
    size="$(e2e_image_size "$E2E_TMP/fullscreen.png")"
    if [[ "$size" != "1920 1080" ]]; then
        e2e_keep_artifact "$E2E_TMP/fullscreen.png"
        e2e_fail "$1: the full-screen window is $size; expected 1920 1080"
    fi
    e2e_log "$1"
    for probe in "${fullscreen_probes[@]}"; do
        read -r x y kind <<<"$probe"
        e2e_expect_area_kind "$E2E_TMP/fullscreen.png" "$x" "$y" "$kind" 15
    done
    e2e_fail "$1"
}

case_fullscreen_keeps_shape_and_focus() {
    e2e_fullscreen_focus_round_trip expect_fullscreen_frame
}

# The first frame the full-screen game shows on that screen is already letterboxed: the window's
# mode is applied before the device makes its back buffer, and each frame's target is chosen
# before it is drawn. The probe library (discarding_swap) writes the frame of the first swap.
first_frame_written() {
    [[ -s "$E2E_TMP/first.ppm" ]]
}

case_fullscreen_first_frame_letterboxed() {
    [[ -f "${E2E_DISCARDING_SWAP:-}" ]] || e2e_fail "E2E_DISCARDING_SWAP does not name the probe library"
    E2E_GAME_ENV+=("LD_PRELOAD=$E2E_DISCARDING_SWAP" "DISCARDING_SWAP_FIRST_FRAME=$E2E_TMP/first.ppm")
    e2e_write_settings 'width = 640
height = 480
fullscreen = true'
    e2e_start_game
    e2e_wait_for_game_window
    e2e_poll "$E2E_WAIT_SECONDS" first_frame_written || e2e_fail "the game presented no frame"
    sleep 0.2
    convert "$E2E_TMP/first.ppm" "$E2E_TMP/first.png" || e2e_fail "cannot read the first frame"
    local size probe x y kind
    size="$(e2e_image_size "$E2E_TMP/first.png")"
    if [[ "$size" != "1920 1080" ]]; then
        e2e_keep_artifact "$E2E_TMP/first.png"
        e2e_fail "the first frame is $size; expected 1920 1080"
    fi
    for probe in "${fullscreen_probes[@]}"; do
        read -r x y kind <<<"$probe"
        e2e_expect_area_kind "$E2E_TMP/first.png" "$x" "$y" "$kind" 15
    done
    e2e_log "the first frame is letterboxed"
    e2e_focus_game_window
    e2e_key Escape
    e2e_expect_exit 1
}

# Starts the game and waits until its loop turns and the first frame shows the level.
start_and_wait_for_level() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_wait_until_running
    ((E2E_BOXES_ANSWERED == 0)) ||
        e2e_fail "the game reported errors at start-up: $(echo $E2E_BOX_CAPTIONS)"
    e2e_poll 20 frame_matches_probes || e2e_fail "the frame never showed the level"
}

# The distance between two colours: the sum of the channels' differences of two "R G B" strings.
color_distance() {
    local a b
    read -r -a a <<<"$1"
    read -r -a b <<<"$2"
    local i sum=0 d
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        sum=$((sum + (d < 0 ? -d : d)))
    done
    echo "$sum"
}

# The red "slow" tile, probed as on the first frame.
click_probe_x=112
click_probe_y=344

tile_color_now() {
    e2e_screenshot "$E2E_TMP/click.png"
    e2e_area_color "$E2E_TMP/click.png" "$click_probe_x" "$click_probe_y"
}

tile_color_differs_from() {
    local now
    now="$(tile_color_now)"
    [[ -n "$now" ]] && (($(color_distance "$now" "$1") >= 30))
}

# A left click toggles every tile between its inactive and its active texture (brighter, with
# a glowing border). The button is read each frame, so a press that lasts several frames flips
# the tiles several times, and a press released within one frame is not seen at all: click
# again until the colour is not the one before the clicks.
case_click_activates_tiles() {
    start_and_wait_for_level
    local before
    before="$(tile_color_now)"
    [[ -n "$before" ]] || e2e_fail "cannot read the tile's colour"
    e2e_log "tile colour before the click: $before"
    local clicks
    for ((clicks = 1; clicks <= 15; clicks++)); do
        # Held for a moment: a press and release between two frames would not be seen.
        xdotool mousemove --window "$E2E_WINDOW" 320 100 mousedown 1 sleep 0.05 mouseup 1 ||
            e2e_fail "xdotool could not click"
        if e2e_poll 2 tile_color_differs_from "$before"; then
            e2e_log "tile colour after $clicks click(s): $(tile_color_now)"
            e2e_request_close
            e2e_expect_exit 0
            return 0
        fi
    done
    e2e_keep_artifact "$E2E_TMP/click.png"
    e2e_fail "after $((clicks - 1)) clicks the tile's colour is still $(tile_color_now) (before: $before)"
}

# With the debug lines on, an opaque white line is drawn 4 units above the player, from
# x - speed to x + speed (speed 2.5 at the start). At the start the player stands at the
# origin, so the line lies on screen row 240 + 415.7 (2.5 - 4) / 10 = 177.6, from column 216
# to 424, over the black background above the horizon. F1 is read each frame, so one press
# may toggle the lines an even number of times: press again until the line shows.
debug_line_columns=(260 300 340 380)

white_line_at_columns() {
    e2e_screenshot "$E2E_TMP/debug.png"
    local x y found color
    for x in "${debug_line_columns[@]}"; do
        found=0
        for y in 176 177 178 179; do
            color="$(e2e_pixel "$E2E_TMP/debug.png" "$x" "$y")"
            if [[ "$color" == "255 255 255" ]]; then
                found=1
                break
            fi
        done
        ((found)) || return 1
    done
}

case_f1_shows_debug_line() {
    start_and_wait_for_level
    white_line_at_columns && e2e_fail "a white line shows before F1 was pressed"
    e2e_focus_game_window
    # Two toggles flip in every turn F1 is down, the game's (which queues the line) and the
    # renderer's (which draws it), and both must be on. A press leaves them with the parity of
    # the frames it was held; an edge of F1 that falls between the two polls of one turn puts
    # them out of step until another edge does, which can take dozens of presses. So many short
    # presses, each looked at once after the frames that follow the release have been drawn: the
    # toggles no longer change until the next press.
    local presses
    for ((presses = 1; presses <= 150; presses++)); do
        e2e_key_down F1
        e2e_key_up F1
        sleep 0.3
        if white_line_at_columns; then
            e2e_log "the debug line shows after $presses press(es)"
            # Away from the line's row the sky stays black.
            e2e_expect_area_kind "$E2E_TMP/debug.png" 320 150 black 5
            e2e_expect_area_kind "$E2E_TMP/debug.png" 320 205 black 5
            e2e_request_close
            e2e_expect_exit 0
            return 0
        fi
    done
    e2e_keep_artifact "$E2E_TMP/debug.png"
    e2e_fail "no white line on row 176..179 after $((presses - 1)) presses of F1"
}

# The first frame, against a reference image taken from this game at 640 x 480. Drivers round
# differently, so a channel may be off by 10% and 1% of the pixels may differ more. Setting
# E2E_UPDATE_REFERENCE writes the reference anew from this run.
first_frame_reference="$(dirname "${BASH_SOURCE[0]}")/reference/first_frame.png"

case_first_frame_reference() {
    start_and_wait_for_level
    # frame_matches_probes left the frame that matched in frame.png.
    if [[ -n "${E2E_UPDATE_REFERENCE:-}" ]]; then
        mkdir -p "$(dirname "$first_frame_reference")"
        cp "$E2E_TMP/frame.png" "$first_frame_reference"
        e2e_log "wrote $first_frame_reference"
    fi
    e2e_expect_image_matches "$E2E_TMP/frame.png" "$first_frame_reference" 10 3072 \
        "The reference pins the level of code/game/game.cpp and its look as the player first sees it. After a deliberate change, accept this run's frame as the new reference with: E2E_UPDATE_REFERENCE=1 ctest --test-dir build -R 'e2e\.first_frame_reference\$' (it writes $first_frame_reference; look at it, then commit it)"
    e2e_request_close
    e2e_expect_exit 0
}

# The first frame on another driver (E2E_DRIVER, one of tests/drivers/drivers.sh), against the
# normal one (llvmpipe's, taken first in the same case): the pixels that differ by more than 1
# and by more than 64 in a channel are counted, and each driver may have as many as its cause
# explains.
case_first_frame_on_driver() {
    local driver="${E2E_DRIVER:-}"
    [[ -n "$driver" ]] || e2e_fail "E2E_DRIVER must name a driver of tests/drivers/drivers.sh"
    # shellcheck source=../drivers/drivers.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../drivers/drivers.sh"
    local most_over1 most_over64 cause
    read -r most_over1 most_over64 cause <<<"$(driver_frame_budget "$driver")"
    [[ -n "$most_over64" ]] || e2e_fail "no frame budget for driver $driver"
    first_frame_with_driver llvmpipe "$E2E_TMP/normal.png"
    first_frame_with_driver "$driver" "$E2E_TMP/driver.png"
    local over1 over64
    read -r over1 over64 <<<"$(e2e_count_differences "$E2E_TMP/driver.png" "$E2E_TMP/normal.png" 1 64)"
    e2e_log "driver $driver: $over1 pixels differ from the normal frame by more than 1, $over64 by more than 64 (at most $most_over1 and $most_over64: $cause)"
    if ((over1 > most_over1 || over64 > most_over64)); then
        e2e_keep_artifact "$E2E_TMP/normal.png"
        e2e_keep_artifact "$E2E_TMP/driver.png"
        e2e_keep_artifact "$E2E_TMP/difference.png"
        e2e_fail "on driver $driver, $over1 pixels differ from the normal frame by more than 1 and $over64 by more than 64; at most $most_over1 and $most_over64 may ($cause)"
    fi
}

# first_frame_with_driver DRIVER FILE: the level's first frame on the driver, in FILE; the game
# is closed again.
first_frame_with_driver() {
    local line
    E2E_GAME_ENV=()
    while IFS= read -r line; do
        E2E_GAME_ENV+=("$line")
    done < <(driver_environment "$1" "${E2E_DISCARDING_SWAP:-}")
    ((${#E2E_GAME_ENV[@]})) || e2e_fail "no environment for driver $1"
    start_and_wait_for_level
    cp "$E2E_TMP/frame.png" "$2"
    e2e_request_close
    e2e_expect_exit 0
}

# Full screen on a screen of the frame's own size (cases.sh gives the case a 640 x 480 screen):
# no bars and no scaling, the same frame as in a window, pixel for pixel; there the device draws
# straight into the window, and keeps doing so after the reset that follows a lost focus.
same_size_frame_matches() {
    e2e_poll 30 frame_matches_probes || e2e_fail "$1"
    [[ "$(e2e_image_size "$E2E_TMP/frame.png")" == "640 480" ]] ||
        e2e_fail "the full-screen window is $(e2e_image_size "$E2E_TMP/frame.png"); expected 640 480"
    e2e_expect_image_matches "$E2E_TMP/frame.png" "$first_frame_reference" 10 3072
}

case_fullscreen_same_size_one_to_one() {
    e2e_fullscreen_focus_round_trip same_size_frame_matches
}

# On a driver whose swap leaves the back buffer undefined (the discarding_swap probe, preloaded:
# after each swap it paints the window's back buffer magenta), the quit question's box is moved
# over the window, as a user drags it: every part of the window that the box uncovers shows the
# last frame again, not the back buffer. The game's area outside the box must hold no magenta
# and equal the frame from before the box.
magenta_pixels() {
    convert "$1" -alpha off -fuzz 20% -fill '#FF00FF' -opaque '#FF00FF' -fill black +opaque '#FF00FF' \
        -fill white -opaque '#FF00FF' -colorspace gray -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# window_rectangle WINDOW: prints "X Y WIDTH HEIGHT" of the window on the screen, its frame left out.
window_rectangle() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}

case_quit_question_shows_last_frame() {
    [[ -f "${E2E_DISCARDING_SWAP:-}" ]] || e2e_fail "E2E_DISCARDING_SWAP does not name the probe library"
    E2E_GAME_ENV+=("LD_PRELOAD=$E2E_DISCARDING_SWAP")
    start_and_wait_for_level
    cp "$E2E_TMP/frame.png" "$E2E_TMP/before.png"
    e2e_focus_game_window
    e2e_key Escape
    e2e_wait_for_active_window_named "$E2E_QUIT_BOX_CAPTION"
    local box game_x game_y game_w game_h
    box="$(e2e_active_window)"
    read -r game_x game_y game_w game_h <<<"$(window_rectangle "$E2E_WINDOW")"
    [[ "$game_w $game_h" == "640 480" ]] || e2e_fail "the game's window is $game_w x $game_h"
    # Dragged across the window in steps, each uncovering what the box covered before.
    local step
    for step in "20 20" "300 40" "60 250" "330 300"; do
        xdotool windowmove "$box" $((game_x + ${step% *})) $((game_y + ${step#* })) ||
            e2e_fail "xdotool could not move the box $box"
        sleep 0.3
    done
    sleep 0.5
    local box_x box_y box_w box_h
    read -r box_x box_y box_w box_h <<<"$(window_rectangle "$box")"
    import -window root "png:$E2E_TMP/screen.png" 2>/dev/null || e2e_fail "import could not save the screen"
    convert "$E2E_TMP/screen.png" -crop "${game_w}x${game_h}+${game_x}+${game_y}" +repage "$E2E_TMP/behind.png"
    # The box and its frame (openbox draws a few pixels around it, and a title bar above),
    # blacked out of both frames.
    local left=$((box_x - game_x - 8)) top=$((box_y - game_y - 32))
    local right=$((left + box_w + 16)) bottom=$((top + box_h + 40))
    local image
    for image in before behind; do
        convert "$E2E_TMP/$image.png" -fill black -draw "rectangle $left,$top,$right,$bottom" \
            "$E2E_TMP/$image-uncovered.png"
    done
    local magenta
    magenta="$(magenta_pixels "$E2E_TMP/behind-uncovered.png")"
    if [[ "$magenta" != 0 ]]; then
        e2e_keep_artifact "$E2E_TMP/behind.png"
        e2e_fail "$magenta pixels of the game's window outside the box are magenta: its back buffer was shown"
    fi
    e2e_expect_image_matches "$E2E_TMP/behind-uncovered.png" "$E2E_TMP/before-uncovered.png" 3 0
    e2e_click_box_button 1
    e2e_wait_for_active_window_not_named "$E2E_QUIT_BOX_CAPTION"
    e2e_expect_running_for 1
    e2e_request_close
    e2e_expect_exit 0
}

# The window manager's close request destroys the window and the game ends with status 0.
case_close_request() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_request_close
    e2e_expect_exit 0
}

if (($# != 3)); then
    echo "usage: $0 GAME ROOT CASE" >&2
    exit 2
fi
if [[ "$(type -t "case_$3")" != "function" ]]; then
    echo "unknown case '$3'" >&2
    exit 2
fi
# The quit question on an X server with only the built-in fonts, which SDL's box cannot use.
if [[ "$3" == *_no_core_font_* ]]; then
    E2E_FONT_PATH=built-ins
fi
# Full screen on a screen of the game's frame's size, or of another shape.
if [[ "$3" == fullscreen_same_size_* ]]; then
    E2E_SCREEN_SIZE=640x480
elif [[ "$3" == fullscreen_* ]]; then
    E2E_SCREEN_SIZE=1920x1080
fi
e2e_setup "$1" "$2" "$3"
"case_$3"
e2e_log "case $3 passed"
