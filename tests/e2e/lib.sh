# End-to-end harness: runs the real game binary on its own Xvfb display with openbox as the
# window manager, and drives it the way a user would (xdotool for keys, wmctrl for the close
# request). Source it from a bash script, then call e2e_setup first.
#
# Everything started here is stopped again by the EXIT trap, on success and on failure.
# Waits poll until a generous deadline instead of sleeping a fixed time, so a loaded machine
# only makes a test slower, not flaky.
#
# Environment:
#   E2E_WAIT_SECONDS     longest wait for one step (default 60)
#   E2E_TOTAL_SECONDS    longest run of one case (default 150)
#   E2E_ARTIFACTS_ROOT   where failing cases keep screenshots (default ./e2e-artifacts)
#   E2E_KEEP_ON_FAILURE  when set, a failing case keeps its scratch folder (logs, working dir)

E2E_LIB_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
E2E_WAIT_SECONDS="${E2E_WAIT_SECONDS:-60}"
# Every wait also ends by this many seconds after e2e_setup, before CTest kills the test (a
# killed script cannot stop the processes it started).
E2E_TOTAL_SECONDS="${E2E_TOTAL_SECONDS:-150}"
E2E_END_MS=""
# The X server's fonts are pinned: SDL draws its message boxes with an X core font, which the
# server picks from its font path, so the boxes (and the pictures compared with them) would
# change with the machine's font packages (xfonts-base, xfonts-75dpi...). URW's Type1 fonts
# (fonts-urw-base35, in scripts/packages.txt) are the only ones used; the built-in "fixed" and
# cursor fonts are what the server itself needs to start.
E2E_FONT_DIR=/usr/share/fonts/X11/Type1
E2E_FONT_PATH="$E2E_FONT_DIR,built-ins"
# The screen's size; the full-screen cases pick theirs.
E2E_SCREEN_SIZE="${E2E_SCREEN_SIZE:-1280x1024}"
E2E_GAME_TITLE="Brax's ZOV1180 Game"
E2E_QUIT_BOX_CAPTION="Exit Program?"

E2E_GAME=""             # the game binary
E2E_GAME_ENV=()         # VAR=VALUE settings of the game's environment, for one case
E2E_ROOT=""             # repository root, for data/
E2E_TMP=""              # scratch folder of this run (logs, screenshots)
E2E_GAME_DIR=""         # the game's working directory
E2E_XVFB_PID=""
E2E_WM_PID=""
E2E_WESTON_PID=""       # weston, for the cases that run the game on Wayland
E2E_WAYLAND_SOCKET=""   # its socket's name, in E2E_TMP/runtime
E2E_WESTON_WINDOW=""    # X id of weston's window, its desktop
E2E_GAME_PID=""
E2E_GAME_STATUS=""      # exit status, once the game has ended and was reaped
E2E_WINDOW=""           # X id of the game's window, once found
E2E_ARTIFACTS=""        # where files that explain a failure are kept

e2e_log() {
    printf '[e2e %s] %s\n' "$(date +%T.%3N)" "$*"
}

# Prints everything that helps to see what went wrong, then ends the test as failed.
e2e_fail() {
    printf '[e2e %s] FAIL: %s\n' "$(date +%T.%3N)" "$*" >&2
    e2e_report >&2
    exit 1
}

e2e_report() {
    echo "---- state at failure ----"
    if [[ -n "$E2E_GAME_STATUS" ]]; then
        echo "game exited with status $E2E_GAME_STATUS"
    elif [[ -n "$E2E_GAME_PID" ]] && e2e_game_running; then
        echo "game (pid $E2E_GAME_PID) is still running"
    elif [[ -n "$E2E_GAME_PID" ]]; then
        echo "game (pid $E2E_GAME_PID) has ended; status not read yet"
    else
        echo "game was not started"
    fi
    if [[ -n "${DISPLAY:-}" && -n "$E2E_XVFB_PID" ]]; then
        echo "display $DISPLAY; active window: \"$(e2e_active_window_name || echo "(none)")\""
        echo "managed windows (wmctrl -l -G):"
        wmctrl -l -G 2>&1 | sed 's/^/    /'
        echo "named windows (xdotool search --name .):"
        local window
        for window in $(xdotool search --name . 2>/dev/null); do
            echo "    $window \"$(xdotool getwindowname "$window" 2>&1)\""
        done
    fi
    e2e_print_file "game stderr" "$E2E_TMP/game.err"
    e2e_print_file "game stdout" "$E2E_TMP/game.out"
    e2e_print_file "openbox log" "$E2E_TMP/openbox.log"
    [[ -n "$E2E_WESTON_PID" ]] && e2e_print_file "weston log" "$E2E_TMP/weston.log"
    e2e_print_file "Xvfb log" "$E2E_TMP/xvfb.log"
    if [[ -n "${DISPLAY:-}" && -n "$E2E_XVFB_PID" && -n "$E2E_TMP" ]] &&
        import -window root "png:$E2E_TMP/screen.png" 2>/dev/null; then
        e2e_keep_artifact "$E2E_TMP/screen.png"
    fi
    echo "--------------------------"
}

e2e_print_file() {
    local title="$1" file="$2"
    if [[ -s "$file" ]]; then
        echo "$title (last 40 lines):"
        tail -n 40 "$file" | sed 's/^/    /'
    else
        echo "$title: (empty)"
    fi
}

# e2e_stop_process PID [SIGNAL]: stops a process this harness started, with SIGNAL (default
# TERM) and, if it is still there 5 s later, for good.
e2e_stop_process() {
    local pid="$1" signal="${2:-TERM}"
    [[ -z "$pid" ]] && return 0
    kill -0 "$pid" 2>/dev/null || return 0
    kill "-$signal" "$pid" 2>/dev/null
    local i
    for ((i = 0; i < 50; i++)); do
        e2e_process_alive "$pid" || break
        sleep 0.1
    done
    if e2e_process_alive "$pid"; then
        kill -KILL "$pid" 2>/dev/null
    fi
    # Quietly: bash would report a job ended by a signal.
    { wait "$pid"; } 2>/dev/null
    return 0
}

e2e_cleanup() {
    local status=$?
    trap - EXIT INT TERM
    # The game may be busy loading and deaf to SIGTERM; nothing of it is checked any more.
    if [[ -z "$E2E_GAME_STATUS" ]]; then
        e2e_stop_process "$E2E_GAME_PID" KILL
    fi
    e2e_stop_process "$E2E_OTHER_PID"
    e2e_stop_process "$E2E_WESTON_PID"
    e2e_stop_process "$E2E_WM_PID"
    e2e_stop_process "$E2E_XVFB_PID"
    if [[ -n "$E2E_TMP" && -d "$E2E_TMP" ]]; then
        if [[ $status -ne 0 && -n "${E2E_KEEP_ON_FAILURE:-}" ]]; then
            echo "kept the run's files in $E2E_TMP" >&2
        else
            rm -rf "$E2E_TMP"
        fi
    fi
    exit "$status"
}

# True while the process exists and is not a zombie (kill -0 also succeeds on a zombie).
e2e_process_alive() {
    local pid="$1" stat
    { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || return 1
    stat="${stat##*) }"
    [[ -n "$stat" && "${stat:0:1}" != "Z" ]]
}

e2e_game_running() {
    [[ -n "$E2E_GAME_PID" && -z "$E2E_GAME_STATUS" ]] && e2e_process_alive "$E2E_GAME_PID"
}

e2e_now_ms() {
    local now="${EPOCHREALTIME/[.,]/}"
    echo $((now / 1000))
}

# e2e_poll SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds (returns 0) or the
# time is up (returns 1).
e2e_poll() {
    local seconds="$1"
    shift
    local deadline=$(($(e2e_now_ms) + seconds * 1000))
    if [[ -n "$E2E_END_MS" ]] && ((deadline > E2E_END_MS)); then
        deadline=$E2E_END_MS
    fi
    while true; do
        "$@" && return 0
        (($(e2e_now_ms) >= deadline)) && return 1
        sleep 0.1
    done
}

e2e_require_tools() {
    local tool missing=()
    for tool in Xvfb openbox xdotool wmctrl xwininfo xprop import convert identify compare; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    [[ -f "$E2E_FONT_DIR/fonts.dir" ]] || missing+=("the fonts of $E2E_FONT_DIR")
    ((${#missing[@]} == 0)) ||
        e2e_fail "missing tools: ${missing[*]} (scripts/install-deps.sh installs them)"
}

# e2e_setup GAME ROOT [NAME]: checks the inputs, makes the scratch folders, installs the cleanup
# trap, and starts the display and the window manager. NAME names the artifacts folder.
e2e_setup() {
    E2E_GAME="$1"
    E2E_ROOT="$2"
    E2E_ARTIFACTS="${E2E_ARTIFACTS_ROOT:-$PWD/e2e-artifacts}/${3:-run}"
    rm -rf "$E2E_ARTIFACTS"
    E2E_END_MS=$(($(e2e_now_ms) + E2E_TOTAL_SECONDS * 1000))
    trap e2e_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    [[ -x "$E2E_GAME" ]] || e2e_fail "game binary '$E2E_GAME' is missing or not executable"
    [[ -d "$E2E_ROOT/data" ]] || e2e_fail "no data/ folder in '$E2E_ROOT'"
    e2e_require_tools
    E2E_TMP="$(mktemp -d "${TMPDIR:-/tmp}/game-e2e.XXXXXX")" || e2e_fail "cannot make a scratch folder"
    E2E_GAME_DIR="$E2E_TMP/run"
    mkdir -p "$E2E_GAME_DIR"
    ln -s "$E2E_ROOT/data" "$E2E_GAME_DIR/data"
    # The game's window must come from our own X server, whatever the caller's environment says.
    unset SDL_VIDEODRIVER WAYLAND_DISPLAY DISPLAY
    e2e_start_display
    e2e_start_window_manager
}

e2e_xvfb_ready() {
    e2e_process_alive "$E2E_XVFB_PID" || e2e_fail "Xvfb ended before it was ready"
    [[ "$(head -n1 "$E2E_TMP/display" 2>/dev/null)" =~ ^[0-9]+$ ]]
}

# Xvfb picks a free display itself and writes its number once it accepts connections.
# FONT_PATH (default E2E_FONT_PATH) is its whole font path.
e2e_start_display() {
    local font_path="${1:-$E2E_FONT_PATH}"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_SIZE}x24" -nolisten tcp -noreset -fp "$font_path" \
        3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_poll "$E2E_WAIT_SECONDS" e2e_xvfb_ready || e2e_fail "Xvfb did not report a display"
    export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    e2e_log "Xvfb runs on $DISPLAY ($E2E_SCREEN_SIZE, font path $font_path)"
}

e2e_window_manager_ready() {
    e2e_process_alive "$E2E_WM_PID" || e2e_fail "openbox ended before it was ready"
    wmctrl -m >/dev/null 2>&1
}

e2e_start_window_manager() {
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    e2e_poll "$E2E_WAIT_SECONDS" e2e_window_manager_ready || e2e_fail "openbox did not start"
    e2e_log "openbox manages $DISPLAY"
}

# xdotool search does not find weston's window; xwininfo does.
e2e_weston_window() {
    xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Weston" && $3 == "Compositor" { print $1; exit }'
}

e2e_weston_ready() {
    e2e_process_alive "$E2E_WESTON_PID" || e2e_fail "weston ended before it was ready"
    [[ -S "$XDG_RUNTIME_DIR/$E2E_WAYLAND_SOCKET" && -n "$(e2e_weston_window)" ]]
}

# Starts weston with its X11 backend: its desktop is a window on our Xvfb display, and its
# Wayland clients get the keys typed into that window. (Its headless backend makes SDL 2.26
# crash in SDL_Init.) No Xwayland and no weston.ini: a Wayland client cannot fall back on X
# there unnoticed. Then the game and what it starts run on Wayland: E2E_GAME_ENV is set for it,
# and the keyboard focus goes to weston's window.
e2e_start_wayland() {
    command -v weston >/dev/null 2>&1 || e2e_fail "weston is missing (scripts/install-deps.sh installs it)"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -m 0700 "$XDG_RUNTIME_DIR" || e2e_fail "cannot make $XDG_RUNTIME_DIR"
    E2E_WAYLAND_SOCKET=game-e2e
    weston --backend=x11-backend.so --socket="$E2E_WAYLAND_SOCKET" --no-config --idle-time=0 \
        --width=1024 --height=768 >"$E2E_TMP/weston.log" 2>&1 &
    E2E_WESTON_PID=$!
    e2e_poll "$E2E_WAIT_SECONDS" e2e_weston_ready || e2e_fail "weston did not start"
    E2E_WESTON_WINDOW="$(e2e_weston_window)"
    E2E_GAME_ENV+=(SDL_VIDEODRIVER=wayland "WAYLAND_DISPLAY=$E2E_WAYLAND_SOCKET")
    timeout 5 xdotool windowactivate --sync "$E2E_WESTON_WINDOW" >/dev/null 2>&1 ||
        e2e_fail "cannot make weston's window $E2E_WESTON_WINDOW active"
    e2e_log "weston runs in window $E2E_WESTON_WINDOW on $DISPLAY, socket $E2E_WAYLAND_SOCKET"
}

# e2e_weston_pixels_like FILTER: prints how many pixels of weston's desktop, scaled to a tenth,
# pass the awk condition FILTER on r, g and b (0..255).
e2e_weston_pixels_like() {
    import -window "$E2E_WESTON_WINDOW" png:- 2>/dev/null | convert - -scale 10% -depth 8 txt:- 2>/dev/null | awk '
        NR == 1 { next }
        { split($2, c, "[(),]"); r = c[2] + 0; g = c[3] + 0; b = c[4] + 0; if ('"$1"') n++ }
        END { print n + 0 }'
}

# e2e_write_settings TEXT: the settings.ini the game finds in its working directory.
e2e_write_settings() {
    printf '%s\n' "$1" >"$E2E_GAME_DIR/settings.ini"
}

e2e_start_game() {
    # The locale is pinned too: it decides which character sets a box's font must cover.
    export LC_ALL=C.UTF-8
    # In a sanitizer build, leaks of the system libraries are not the game's.
    export LSAN_OPTIONS="suppressions=$E2E_LIB_DIR/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    (cd "$E2E_GAME_DIR" && SDL_AUDIODRIVER=dummy exec env "${E2E_GAME_ENV[@]}" "$E2E_GAME" \
        >"$E2E_TMP/game.out" 2>"$E2E_TMP/game.err" </dev/null) &
    E2E_GAME_PID=$!
    E2E_GAME_STATUS=""
    E2E_WINDOW=""
    e2e_log "game started (pid $E2E_GAME_PID) in $E2E_GAME_DIR"
}

# Reaps the game once it has ended, so its status is known.
e2e_reap_game() {
    if [[ -z "$E2E_GAME_STATUS" ]] && ! e2e_process_alive "$E2E_GAME_PID"; then
        wait "$E2E_GAME_PID"
        E2E_GAME_STATUS=$?
    fi
}

e2e_game_window_visible() {
    e2e_reap_game
    [[ -z "$E2E_GAME_STATUS" ]] || e2e_fail "game ended before its window appeared"
    local windows
    windows="$(timeout 2 xdotool search --sync --onlyvisible --name "^${E2E_GAME_TITLE}\$" 2>/dev/null)" ||
        return 1
    [[ -n "$windows" ]] || return 1
    (($(wc -l <<<"$windows") == 1)) || e2e_fail "more than one window is titled \"$E2E_GAME_TITLE\": $windows"
    E2E_WINDOW="$windows"
}

# Waits until the game's window is mapped; sets E2E_WINDOW.
e2e_wait_for_game_window() {
    e2e_poll "$E2E_WAIT_SECONDS" e2e_game_window_visible ||
        e2e_fail "no visible window titled \"$E2E_GAME_TITLE\" within ${E2E_WAIT_SECONDS} s"
    e2e_log "game window is $E2E_WINDOW"
}

e2e_active_window() {
    xdotool getactivewindow 2>/dev/null
}

e2e_active_window_name() {
    xdotool getactivewindow getwindowname 2>/dev/null
}

e2e_game_window_active() {
    [[ "$(e2e_active_window)" == "$E2E_WINDOW" ]] && return 0
    timeout 5 xdotool windowactivate --sync "$E2E_WINDOW" >/dev/null 2>&1
    [[ "$(e2e_active_window)" == "$E2E_WINDOW" ]]
}

# Gives the game's window the keyboard focus.
e2e_focus_game_window() {
    e2e_poll "$E2E_WAIT_SECONDS" e2e_game_window_active ||
        e2e_fail "cannot make the game's window $E2E_WINDOW active"
}

E2E_OTHER_TITLE="Another Window"
E2E_OTHER_PID=""

e2e_other_window_named_active() {
    [[ "$(e2e_active_window_name)" == "$E2E_OTHER_TITLE" ]] && return 0
    local other
    other="$(timeout 2 xdotool search --onlyvisible --name "^${E2E_OTHER_TITLE}\$" 2>/dev/null | head -n1)"
    [[ -n "$other" ]] && timeout 5 xdotool windowactivate --sync "$other" >/dev/null 2>&1
    [[ "$(e2e_active_window_name)" == "$E2E_OTHER_TITLE" ]]
}

# Another program's window takes the focus from the game, as alt-tab or a prompt does; the
# game's window is left as it is. e2e_end_other_window closes it again.
e2e_focus_other_window() {
    xmessage -title "$E2E_OTHER_TITLE" "Another window has the focus" >/dev/null 2>&1 &
    E2E_OTHER_PID=$!
    e2e_poll "$E2E_WAIT_SECONDS" e2e_other_window_named_active ||
        e2e_fail "the window \"$E2E_OTHER_TITLE\" did not take the focus"
    e2e_log "\"$E2E_OTHER_TITLE\" has the focus"
}

e2e_end_other_window() {
    e2e_stop_process "$E2E_OTHER_PID"
    E2E_OTHER_PID=""
}

# e2e_fullscreen_focus_round_trip CHECK: the game full screen at 640 x 480 (settings.ini written
# here). Once its window has the focus, "CHECK MESSAGE" must pass (or fail with MESSAGE); then
# another window takes the focus, which loses the game's device, and the game's window gets it
# back: CHECK must pass again, the level drawn after the device's reset. Escape then quits at
# once, with status 1.
e2e_fullscreen_focus_round_trip() {
    local check="$1"
    e2e_write_settings 'width = 640
height = 480
fullscreen = true'
    e2e_start_game
    e2e_wait_for_game_window
    e2e_focus_game_window
    "$check" "the full-screen game never showed the level"
    e2e_log "the level is drawn full screen"
    e2e_focus_other_window
    e2e_expect_running_for 1
    e2e_focus_game_window
    "$check" "the level was not drawn again once the game had the focus back"
    e2e_log "the level is drawn again once the game has the focus back"
    e2e_end_other_window
    e2e_focus_game_window
    e2e_key Escape
    e2e_expect_exit 1
}

# e2e_key_down KEY / e2e_key_up KEY: hold a key down in the focused window, and release it.
e2e_key_down() {
    xdotool keydown "$1" || e2e_fail "xdotool could not press $1"
    e2e_log "holding $1 down"
}

e2e_key_up() {
    xdotool keyup "$1" || e2e_fail "xdotool could not release $1"
}

# e2e_key KEY...: types keys into whatever window has the focus (as a user would; events sent
# to a given window with --window are unreliable).
e2e_key() {
    xdotool key "$@" || e2e_fail "xdotool could not send keys: $*"
    e2e_log "sent keys: $*"
}

e2e_active_window_named() {
    [[ "$(e2e_active_window_name)" == "$1" ]]
}

# e2e_wait_for_active_window_named NAME: message boxes are not found by xdotool search, but
# they take the focus, so the active window's name tells which box is open.
e2e_wait_for_active_window_named() {
    e2e_poll "$E2E_WAIT_SECONDS" e2e_active_window_named "$1" ||
        e2e_fail "the active window never became \"$1\" (it is \"$(e2e_active_window_name)\")"
    e2e_log "active window: \"$1\""
}

e2e_active_window_not_named() {
    [[ "$(e2e_active_window_name)" != "$1" ]]
}

e2e_wait_for_active_window_not_named() {
    e2e_poll "$E2E_WAIT_SECONDS" e2e_active_window_not_named "$1" ||
        e2e_fail "the window \"$1\" stayed active"
}

# e2e_box_button_center FILE INDEX: prints "X Y", the centre of the INDEX-th button (0 = the
# leftmost) in a screenshot of a message box. Buttons are the wide runs of pixels unlike the
# box's background (its corner pixel) along one row: text lines break into letters, buttons
# do not. The row chosen is the middle one of the rows that cross the most buttons.
e2e_box_button_center() {
    convert "$1" -depth 8 txt:- 2>/dev/null | awk -v index_wanted="$2" '
        NR == 1 { next }
        {
            split($1, xy, "[,:]")
            x = xy[1] + 0; y = xy[2] + 0
            color[y, x] = $3
            if (x + 1 > width) width = x + 1
            if (y + 1 > height) height = y + 1
        }
        END {
            background = color[0, 0]
            best = 0
            for (y = 0; y < height; y++) {
                count = 0; run = 0; line = ""
                for (x = 0; x <= width; x++) {
                    if (x < width && color[y, x] != background) { run++; continue }
                    if (run >= 30) { count++; line = line " " (x - run) ":" (x - 1) }
                    run = 0
                }
                runs[y] = line; counts[y] = count
                if (count > best) best = count
            }
            if (best <= index_wanted) exit 1
            first = -1
            for (y = 0; y < height; y++) if (counts[y] == best) { if (first < 0) first = y; last = y }
            middle = int((first + last) / 2)
            while (counts[middle] != best) middle++
            split(runs[middle], buttons, " ")
            split(buttons[index_wanted + 1], ends, ":")
            print int((ends[1] + ends[2]) / 2), middle
        }'
}

# e2e_framed_button_center FILE INDEX: prints "X Y", the centre of the INDEX-th button (0 = the
# leftmost) in a screenshot of a GTK dialog (a dialog tool's box), whose buttons sit side by
# side on a background of nearly the same colour. Buttons are found by their borders: columns
# with a vertical line of at least 15 pixels far from the background (the corner pixel). All
# buttons' borders span the same rows, which the icon's lines do not: the rows most lines share
# are the buttons', and their lines pair up left to right.
e2e_framed_button_center() {
    convert "$1" -depth 8 txt:- 2>/dev/null | awk -v index_wanted="$2" '
        # Colours are "(R,G,B)" as convert prints them at depth 8.
        function far(a, b,    i, d, ca, cb) {
            split(a, ca, "[(),]"); split(b, cb, "[(),]")
            for (i = 2; i <= 4; i++) {
                d = ca[i] - cb[i]
                if (d > 40 || d < -40) return 1
            }
            return 0
        }
        NR == 1 { next }
        {
            split($1, xy, "[,:]")
            x = xy[1] + 0; y = xy[2] + 0
            color[y, x] = $2
            if (x + 1 > width) width = x + 1
            if (y + 1 > height) height = y + 1
        }
        END {
            background = color[0, 0]
            for (x = 0; x < width; x++) {
                run = 0
                for (y = 0; y <= height; y++) {
                    if (y < height && far(color[y, x], background)) { run++; continue }
                    if (run >= 15) { span = (y - run) ":" (y - 1); lines[span] = lines[span] " " x; count[span]++ }
                    run = 0
                }
            }
            best = ""
            for (span in count) if (best == "" || count[span] > count[best]) best = span
            if (best == "" || count[best] < 2 * (index_wanted + 1)) exit 1
            n = split(lines[best], xs, " ")
            # Neighbouring columns are one thick border.
            edges = 0
            for (i = 1; i <= n; i++) if (i == 1 || xs[i] != xs[i - 1] + 1) edge[++edges] = xs[i]
            if (edges < 2 * (index_wanted + 1)) exit 1
            split(best, rows, ":")
            print int((edge[2 * index_wanted + 1] + edge[2 * index_wanted + 2]) / 2), int((rows[1] + rows[2]) / 2)
        }'
}

# e2e_click_box_button INDEX [FINDER]: clicks a button of the message box that has the focus (0 =
# the leftmost), as a user answers a box that Escape does not close (Yes/No). The box may still
# be drawing when it takes the focus, so it is looked at until its buttons show. FINDER finds
# the button in a screenshot: e2e_box_button_center (SDL's boxes, the default) or
# e2e_framed_button_center (GTK's).
e2e_click_box_button() {
    local box shot="$E2E_TMP/box.png" center=""
    box="$(e2e_active_window)"
    [[ -n "$box" ]] || e2e_fail "no message box has the focus"
    local deadline=$(($(e2e_now_ms) + E2E_WAIT_SECONDS * 1000))
    while [[ -z "$center" ]]; do
        if import -window "$box" "png:$shot" 2>/dev/null; then
            center="$("${2:-e2e_box_button_center}" "$shot" "$1")"
        fi
        if [[ -z "$center" ]]; then
            (($(e2e_now_ms) < deadline)) || { e2e_keep_artifact "$shot"; e2e_fail "no button $1 in box $box"; }
            sleep 0.1
        fi
    done
    local x="${center% *}" y="${center#* }"
    # GTK's buttons (a dialog tool's box) miss a click that comes with the pointer's move or
    # is released at once.
    xdotool mousemove --window "$box" "$x" "$y" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1 ||
        e2e_fail "xdotool could not click box $box"
    e2e_log "clicked button $1 of box $box at ($x, $y)"
}

# Answers "Exit Program?" with No (its second button), and waits for the box to go.
e2e_answer_quit_box_no() {
    e2e_wait_for_active_window_named "$E2E_QUIT_BOX_CAPTION"
    e2e_click_box_button 1
    e2e_wait_for_active_window_not_named "$E2E_QUIT_BOX_CAPTION"
}

# Asks the window manager to close the game's window (the title bar's close button).
e2e_request_close() {
    wmctrl -i -c "$E2E_WINDOW" || e2e_fail "wmctrl could not ask window $E2E_WINDOW to close"
    e2e_log "asked window $E2E_WINDOW to close"
}

e2e_game_ended() {
    e2e_reap_game
    [[ -n "$E2E_GAME_STATUS" ]]
}

# e2e_expect_exit STATUS...: waits for the game to end and checks that its exit status is one of
# the given ones.
e2e_expect_exit() {
    local expected="$*" status
    e2e_poll "$E2E_WAIT_SECONDS" e2e_game_ended ||
        e2e_fail "game still running ${E2E_WAIT_SECONDS} s later; expected it to exit with ${expected// / or }"
    for status in "$@"; do
        [[ "$E2E_GAME_STATUS" == "$status" ]] && break
    done
    [[ "$E2E_GAME_STATUS" == "$status" ]] ||
        e2e_fail "game exited with status $E2E_GAME_STATUS; expected ${expected// / or }"
    e2e_expect_no_sanitizer_report
    e2e_log "game exited with status $E2E_GAME_STATUS as expected"
}

# e2e_expect_running_for SECONDS: the game must not end during this time.
e2e_expect_running_for() {
    local seconds="$1"
    if e2e_poll "$seconds" e2e_game_ended; then
        e2e_fail "game exited (status $E2E_GAME_STATUS) when it should have kept running"
    fi
}

# e2e_window_size WINDOW: prints "WIDTH HEIGHT" of the window's own area as X sees it.
e2e_window_size() {
    xwininfo -id "$1" 2>/dev/null | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {if (w && h) print w, h}'
}

e2e_window_parent() {
    xwininfo -tree -id "$1" 2>/dev/null | awk '/Parent window id:/ {print $4}'
}

# Prints "LEFT RIGHT TOP BOTTOM" of the decoration the window manager put around the window.
e2e_frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
        sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p'
}

e2e_client_size_is() {
    [[ "$(e2e_window_size "$E2E_WINDOW")" == "$1 $2" ]]
}

# e2e_expect_client_size WIDTH HEIGHT: the game's client area, measured on its X window, must
# have this size, and the window manager's frame around it must be larger by its borders (so
# what was measured is the client area and not the frame).
e2e_expect_client_size() {
    local width="$1" height="$2"
    e2e_poll "$E2E_WAIT_SECONDS" e2e_client_size_is "$width" "$height" ||
        e2e_fail "client area is $(e2e_window_size "$E2E_WINDOW"); expected $width $height"
    local extents
    extents="$(e2e_frame_extents "$E2E_WINDOW")"
    [[ -n "$extents" ]] || e2e_fail "the window manager reports no frame extents for $E2E_WINDOW"
    local left right top bottom
    read -r left right top bottom <<<"$extents"
    ((top > 0)) || e2e_fail "window $E2E_WINDOW has no title bar (frame extents $extents)"
    local frame
    frame="$(e2e_window_parent "$E2E_WINDOW")"
    [[ -n "$frame" ]] || e2e_fail "cannot find the frame around window $E2E_WINDOW"
    local frame_size expected_frame="$((width + left + right)) $((height + top + bottom))"
    frame_size="$(e2e_window_size "$frame")"
    [[ "$frame_size" == "$expected_frame" ]] ||
        e2e_fail "frame $frame is $frame_size; expected $expected_frame (client $width x $height, extents $extents)"
    e2e_log "client area $width x $height inside a ${frame_size/ / x } frame"
}

e2e_expect_window_title() {
    local title
    title="$(xdotool getwindowname "$E2E_WINDOW" 2>/dev/null)"
    [[ "$title" == "$1" ]] || e2e_fail "window title is \"$title\"; expected \"$1\""
}

# e2e_screenshot FILE: saves what the game's window shows (its client area) as PNG.
e2e_screenshot() {
    local file="$1"
    [[ -n "$E2E_WINDOW" ]] || e2e_fail "no game window to take a screenshot of"
    import -window "$E2E_WINDOW" "png:$file" 2>"$E2E_TMP/import.err" ||
        e2e_fail "import could not save window $E2E_WINDOW: $(cat "$E2E_TMP/import.err")"
}

# e2e_pixel FILE X Y: prints "R G B" (0..255) of one pixel of an image.
e2e_pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 \
        -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info: 2>/dev/null
}

# e2e_image_size FILE: prints "WIDTH HEIGHT".
e2e_image_size() {
    identify -format '%w %h' "$1" 2>/dev/null
}

# e2e_expect_pixel FILE X Y R G B TOLERANCE: each channel within TOLERANCE of the expected value.
# Probe the centres of large areas: edges differ between rasterisers.
e2e_expect_pixel() {
    local file="$1" x="$2" y="$3" tolerance="$7"
    local expected=("$4" "$5" "$6") actual
    read -r -a actual <<<"$(e2e_pixel "$file" "$x" "$y")"
    ((${#actual[@]} == 3)) || e2e_fail "cannot read pixel ($x, $y) of $file"
    local i difference
    for i in 0 1 2; do
        difference=$((actual[i] - expected[i]))
        ((difference < 0)) && difference=$((-difference))
        ((difference <= tolerance)) ||
            e2e_fail "pixel ($x, $y) of $file is ${actual[*]}; expected ${expected[*]} within $tolerance"
    done
}

# e2e_expect_image_matches ACTUAL REFERENCE FUZZ_PERCENT MAX_PIXELS: at most MAX_PIXELS pixels
# may differ by more than FUZZ_PERCENT. On failure both images and the difference image are
# kept in the artifacts folder.
# e2e_expect_image_matches ACTUAL REFERENCE FUZZ MAX_PIXELS [HINT]: HINT, when given, ends the
# failure's message (what the reference pins and how to accept a new one).
e2e_expect_image_matches() {
    local actual="$1" reference="$2" fuzz="$3" max_pixels="$4" hint="${5:-}"
    [[ -f "$reference" ]] || e2e_fail "reference image $reference is missing"
    local actual_size reference_size
    actual_size="$(e2e_image_size "$actual")"
    reference_size="$(e2e_image_size "$reference")"
    if [[ "$actual_size" != "$reference_size" ]]; then
        e2e_keep_artifact "$actual"
        e2e_fail "image $actual is $actual_size; reference $reference is $reference_size"
    fi
    local diff="$E2E_TMP/$(basename "${actual%.*}")-diff.png" count
    count="$(compare -metric AE -fuzz "${fuzz}%" "$actual" "$reference" "$diff" 2>&1 >/dev/null)"
    [[ "$count" =~ ^[0-9]+$ ]] || e2e_fail "compare failed on $actual and $reference: $count"
    if ((count > max_pixels)); then
        e2e_keep_artifact "$actual"
        e2e_keep_artifact "$diff"
        e2e_fail "$count pixels of $actual differ from $reference by more than $fuzz% (at most $max_pixels may)${hint:+. $hint}"
    fi
    e2e_log "$actual matches $reference ($count pixels differ)"
}

# e2e_difference_image A B FILE: the largest channel difference of each pixel of two images of
# one size, as a grey image.
e2e_difference_image() {
    convert "$1" "$2" -compose Difference -composite -separate -evaluate-sequence Max "png:$3" ||
        e2e_fail "cannot compute the difference of $1 and $2"
}

# e2e_difference_mask DIFFERENCE MORE_THAN FILE: white where the difference exceeds MORE_THAN
# (0..254).
e2e_difference_mask() {
    convert "$1" -threshold "$(awk -v n="$2" 'BEGIN { printf "%.4f%%", (n + 0.5) * 100 / 255 }')" "png:$3"
}

# e2e_count_white MASK [X Y WIDTH HEIGHT]: the white pixels of a black and white mask (in an
# area).
e2e_count_white() {
    local crop=()
    (($# == 5)) && crop=(-crop "${4}x${5}+$2+$3" +repage)
    convert "$1" "${crop[@]}" -format '%[fx:int(mean*w*h+0.5)]' info:
}

# e2e_count_differences A B MORE_THAN...: for each MORE_THAN, how many pixels of A differ from B
# by more than that in a channel, on one line. Leaves the difference in E2E_TMP/difference.png.
e2e_count_differences() {
    local a="$1" b="$2" counts=() more_than
    shift 2
    [[ "$(e2e_image_size "$a")" == "$(e2e_image_size "$b")" ]] ||
        e2e_fail "image $a is $(e2e_image_size "$a"); $b is $(e2e_image_size "$b")"
    e2e_difference_image "$a" "$b" "$E2E_TMP/difference.png"
    for more_than in "$@"; do
        e2e_difference_mask "$E2E_TMP/difference.png" "$more_than" "$E2E_TMP/difference-mask.png"
        counts+=("$(e2e_count_white "$E2E_TMP/difference-mask.png")")
    done
    echo "${counts[*]}"
}

# Files worth a look after a failure go to E2E_ARTIFACTS (default: e2e-artifacts/ in the
# current folder, which under CTest is the build's tests/e2e folder), one folder per case.
e2e_keep_artifact() {
    mkdir -p "$E2E_ARTIFACTS" && cp "$1" "$E2E_ARTIFACTS/" && echo "kept $E2E_ARTIFACTS/$(basename "$1")"
}

# e2e_expect_window_actions ALLOWED... -- FORBIDDEN...: what the window manager lets the user do
# with the game's window (_NET_WM_ACTION_ names without the prefix, e.g. CLOSE, RESIZE).
e2e_expect_window_actions() {
    local actions allowed=1 action
    actions="$(xprop -id "$E2E_WINDOW" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)"
    [[ "$actions" == *"="* ]] || e2e_fail "the window manager lists no actions for window $E2E_WINDOW"
    for action in "$@"; do
        if [[ "$action" == "--" ]]; then
            allowed=0
            continue
        fi
        if [[ "$actions" =~ _NET_WM_ACTION_${action}(,|$) ]]; then
            ((allowed)) || e2e_fail "window $E2E_WINDOW allows $action: $actions"
        else
            ((!allowed)) || e2e_fail "window $E2E_WINDOW does not allow $action: $actions"
        fi
    done
}

# e2e_expect_window_class CLASS: the game's window has WM_CLASS CLASS (instance and class both),
# by which docks and task bars find its desktop entry.
e2e_expect_window_class() {
    local actual
    actual="$(xprop -id "$E2E_WINDOW" WM_CLASS 2>/dev/null)"
    [[ "$actual" == "WM_CLASS(STRING) = \"$1\", \"$1\"" ]] ||
        e2e_fail "window $E2E_WINDOW has ${actual:-no WM_CLASS}; expected \"$1\""
}

# e2e_save_window_icon FILE: saves the first icon of the game's window (_NET_WM_ICON: width,
# height, then one ARGB value a pixel) as an image; prints "WIDTH HEIGHT".
e2e_save_window_icon() {
    local file="$1" values
    values="$(xprop -id "$E2E_WINDOW" -notype -f _NET_WM_ICON 32c ' = $0+' _NET_WM_ICON 2>/dev/null)"
    values="${values#*= }"
    [[ "$values" =~ ^[0-9] ]] || return 1
    tr -d ' ' <<<"$values" | tr ',' '\n' | awk -v out="$file.txt" '
        NR == 1 { width = $1; next }
        NR == 2 { height = $1; print "# ImageMagick pixel enumeration: " width "," height ",255,srgba" > out; next }
        NR - 3 < width * height {
            n = NR - 3; v = $1
            a = int(v / 16777216); r = int(v / 65536) % 256; g = int(v / 256) % 256; b = v % 256
            printf "%d,%d: (%d,%d,%d,%d)\n", n % width, int(n / width), r, g, b, a > out
        }
        END { print width, height }' || return 1
    convert "txt:$file.txt" "png:$file" 2>/dev/null
}

# e2e_expect_window_icon_from ICO: the game's window carries one of the images of this icon
# file. Openbox gives windows without an icon a placeholder of its own, so the pixels are
# compared, over a fixed background (the colour of transparent pixels does not count).
e2e_expect_window_icon_from() {
    local ico="$1" size
    size="$(e2e_save_window_icon "$E2E_TMP/window-icon.png")" || e2e_fail "the window has no icon"
    local frame frames count
    frames="$(identify -format '%p %w %h\n' "$ico" 2>/dev/null)" || e2e_fail "cannot read $ico"
    convert "$E2E_TMP/window-icon.png" -background '#ff00ff' -flatten "png:$E2E_TMP/window-icon-flat.png" 2>/dev/null ||
        e2e_fail "cannot read the window's icon"
    while read -r frame width height; do
        [[ "$width $height" == "$size" ]] || continue
        convert "$ico[$frame]" -background '#ff00ff' -flatten "png:$E2E_TMP/ico-image.png" 2>/dev/null ||
            e2e_fail "cannot read image $frame of $ico"
        count="$(compare -metric AE -fuzz 1% "$E2E_TMP/window-icon-flat.png" "$E2E_TMP/ico-image.png" null: 2>&1)"
        if [[ "$count" == "0" ]]; then
            e2e_log "window icon is image $frame ($size) of $ico"
            return 0
        fi
    done <<<"$frames"
    e2e_keep_artifact "$E2E_TMP/window-icon.png"
    e2e_fail "the window's ${size/ / x } icon is none of the images of $ico"
}

e2e_some_window_active() {
    e2e_reap_game
    [[ -z "$E2E_GAME_STATUS" ]] || e2e_fail "game ended (status $E2E_GAME_STATUS) while it was starting"
    [[ -n "$(e2e_active_window)" ]]
}

e2e_other_window_active() {
    e2e_reap_game
    [[ -z "$E2E_GAME_STATUS" ]] || e2e_fail "game ended (status $E2E_GAME_STATUS) while it was starting"
    local active
    active="$(e2e_active_window)"
    [[ -n "$active" && "$active" != "$E2E_WINDOW" ]]
}

# "ID/FRAME" of the active window. SDL opens each message box on a new X connection, so the
# server may give the next box the same window id; the window manager's frame around it is new.
e2e_active_window_instance() {
    local active
    active="$(e2e_active_window)" || return 1
    echo "$active/$(e2e_window_parent "$active")"
}

e2e_active_window_instance_is_not() {
    [[ "$(e2e_active_window_instance)" != "$1" ]]
}

E2E_BOXES_ANSWERED=0    # error boxes answered by e2e_wait_until_running
E2E_BOX_CAPTIONS=""     # their captions, one a line

# Answers every box the game shows while it starts (Return: OK) until its main loop turns, which
# shows when Escape brings up the quit question (answered No with a click). An Escape typed
# while the game was still loading stays queued and asks again later, so boxes are answered
# until none has come for 2 s. Boxes are told apart by window and frame, since several may
# share one caption.
# Needs E2E_WINDOW.
e2e_wait_until_running() {
    local limit="${1:-200}" running=0 active name instance
    E2E_BOXES_ANSWERED=0
    E2E_BOX_CAPTIONS=""
    # A box may already hold the focus; then the window manager keeps it there.
    timeout 5 xdotool windowactivate --sync "$E2E_WINDOW" >/dev/null 2>&1
    while true; do
        if ((running)); then
            e2e_poll 2 e2e_other_window_active || break
        else
            e2e_poll "$E2E_WAIT_SECONDS" e2e_some_window_active || e2e_fail "no window has the focus"
        fi
        instance="$(e2e_active_window_instance)"
        active="${instance%%/*}"
        name="$(xdotool getwindowname "$active" 2>/dev/null)"
        if [[ "$name" == "$E2E_QUIT_BOX_CAPTION" ]]; then
            running=1
            e2e_click_box_button 1
        elif [[ "$active" == "$E2E_WINDOW" ]]; then
            e2e_key Escape
        else
            E2E_BOXES_ANSWERED=$((E2E_BOXES_ANSWERED + 1))
            E2E_BOX_CAPTIONS+="$name"$'\n'
            e2e_log "box $E2E_BOXES_ANSWERED: \"$name\""
            ((E2E_BOXES_ANSWERED <= limit)) || e2e_fail "more than $limit boxes at start-up"
            e2e_key Return
        fi
        e2e_poll "$E2E_WAIT_SECONDS" e2e_active_window_instance_is_not "$instance" ||
            e2e_fail "window $active (\"$name\") kept the focus after a key"
    done
    e2e_log "the main loop turns; $E2E_BOXES_ANSWERED error boxes answered"
}

# Prints the game's stderr as the game wrote it: without the diagnostic lines of the port and
# of D3DX ("[d3d9] ..." and "[d3dx9] ...", each ending with a line end), which may begin right
# after a message of the game's that has none (Lua's, for a material).
e2e_game_messages() {
    sed -z -E 's/\[d3dx?9\] [^\n]*\n//g' "$E2E_TMP/game.err"
}

# e2e_expect_diagnostic TEXT: some diagnostic line on the game's stderr holds TEXT. The last grep
# reads all of its input (no -q): one that stopped at the first match would make the first grep
# die of SIGPIPE, which pipefail turns into a failure.
e2e_expect_diagnostic() {
    grep -E '\[d3dx?9\] ' "$E2E_TMP/game.err" | grep -F -- "$1" >/dev/null ||
        e2e_fail "no diagnostic line holds \"$1\"; stderr: $(cat "$E2E_TMP/game.err")"
}

# In a sanitizer build a report on stderr is a failure, whatever the exit status.
e2e_expect_no_sanitizer_report() {
    if grep -q -E 'ERROR: [A-Za-z]+Sanitizer|runtime error:' "$E2E_TMP/game.err" 2>/dev/null; then
        e2e_fail "the game's stderr holds a sanitizer report"
    fi
}

# e2e_area_color FILE X Y [SIZE]: prints "R G B" (0..255), the mean colour of the SIZE x SIZE
# square (default 9) centred on (X, Y). Textured areas are judged by their mean.
e2e_area_color() {
    local size="${4:-9}"
    local half=$((size / 2))
    convert "$1" -crop "${size}x${size}+$(($2 - half))+$(($3 - half))" +repage -scale '1x1!' -depth 8 \
        -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info: 2>/dev/null
}

# e2e_color_kind R G B: names a colour coarsely: black, grey, red, green, blue or mixed.
e2e_color_kind() {
    local r="$1" g="$2" b="$3" max min
    max=$((r > g ? (r > b ? r : b) : (g > b ? g : b)))
    min=$((r < g ? (r < b ? r : b) : (g < b ? g : b)))
    if ((max < 40)); then
        echo black
    elif ((max - min < 40)); then
        echo grey
    elif ((r == max && r - g >= 40 && r - b >= 40)); then
        echo red
    elif ((g == max && g - r >= 40 && g - b >= 40)); then
        echo green
    elif ((b == max && b - r >= 40 && b - g >= 40)); then
        echo blue
    else
        echo mixed
    fi
}

# e2e_expect_area_kind FILE X Y KIND [SIZE]: the mean colour around (X, Y) is of this kind.
e2e_expect_area_kind() {
    local file="$1" x="$2" y="$3" kind="$4" color actual
    color="$(e2e_area_color "$file" "$x" "$y" "${5:-9}")"
    [[ -n "$color" ]] || e2e_fail "cannot read the area around ($x, $y) of $file"
    # shellcheck disable=SC2086
    actual="$(e2e_color_kind $color)"
    if [[ "$actual" != "$kind" ]]; then
        e2e_keep_artifact "$file"
        e2e_fail "around ($x, $y) $(basename "$file") is $actual ($color); expected $kind"
    fi
}

# Holding W walks the player from the start along +z onto the "endLevel" tile, which ends the
# game by itself. The tile at z = 30 is reached at z > 27.5; at the speed of inactive tiles, 2.5
# units per second, that takes 11 s of game time, and game time cannot outrun the clock, so an
# earlier end means the frame time or the tile rules are wrong. Game time keeps up with the clock
# however slowly the frames come (each frame moves the player by the time it took), so a late end
# is only the frame that crosses the line, the shutdown and the harness's polling: 16.5 s (1.5
# times the walk) leaves seconds for those on a loaded machine, and a player at half speed (22 s)
# still fails. The exit status is the wParam of the last message the loop took: W's key-down (87)
# or its character (119), auto-repeated.
e2e_walk_to_end_tile() {
    e2e_start_game
    e2e_wait_for_game_window
    e2e_focus_game_window
    # The window shows before the level loads, and the first frame time spans the loading, so
    # wait until the loop turns: only the loop answers Escape with the question.
    e2e_key Escape
    e2e_answer_quit_box_no
    e2e_focus_game_window
    # The first turn after the box has a frame time that spans the box: W held by then would walk
    # the whole of it at once. A second lets the loop turn past it, on a loaded machine too.
    sleep 1
    local start_ms
    start_ms=$(e2e_now_ms)
    e2e_key_down w
    local pins="the walk pins the level of code/game/game.cpp (the end tile at z = 30, reached at z > 27.5, and the speed of inactive tiles); update e2e_walk_to_end_tile in tests/e2e/lib.sh with the level"
    e2e_poll "$E2E_WAIT_SECONDS" e2e_game_ended ||
        e2e_fail "the game did not end within $E2E_WAIT_SECONDS s of W held: the player reached no end tile; $pins"
    e2e_expect_exit 87 119
    local walk_ms=$(($(e2e_now_ms) - start_ms))
    e2e_key_up w
    ((walk_ms >= 10000)) ||
        e2e_fail "the walk to the end tile took $walk_ms ms; 27.5 units at 2.5 units/s take 11 s: $pins"
    ((walk_ms <= 16500)) ||
        e2e_fail "the walk to the end tile took $walk_ms ms; 27.5 units at 2.5 units/s take 11 s, not over 16.5 s: $pins"
    e2e_log "walked to the end tile in $walk_ms ms"
}
