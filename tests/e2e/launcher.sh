#!/usr/bin/env bash
# The launcher (packaging/linux/brax-zov1180) in an installed tree whose game is a stand-in
# script that reports where and how it was started. Every path holds a space, so quoting faults
# show. Usage: launcher.sh ROOT
set -uo pipefail

root="$(cd "$1" && pwd)"
name=brax-zov1180
scratch="$(mktemp -d "${TMPDIR:-/tmp}/game launcher.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

prefix="$scratch/install prefix"
mkdir -p "$prefix/games" "$prefix/lib/$name" "$prefix/share/$name/data"
cp "$root/packaging/linux/$name" "$prefix/games/$name"
cp "$root/packaging/linux/settings.ini" "$prefix/share/$name/settings.ini"
echo "installed data" >"$prefix/share/$name/data/marker"
# The stand-in game: its process id, working directory, arguments and what it reads there.
cat >"$prefix/lib/$name/game" <<'GAME'
#!/bin/sh
echo "pid $$"
echo "cwd $PWD"
echo "args $#:$*"
echo "data $(cat data/marker)"
exit "${GAME_STATUS:-0}"
GAME
chmod 755 "$prefix/games/$name" "$prefix/lib/$name/game"
export HOME="$scratch/the home"
mkdir -p "$HOME"
export XDG_DATA_HOME="$scratch/xdg data"
user_dir="$XDG_DATA_HOME/$name"
caller="$scratch/some folder"
mkdir -p "$caller"

# run [launcher]: runs the launcher from the caller's folder; sets out, status and pid.
run() {
    local launcher="${1:-$prefix/games/$name}"
    (cd "$caller" && exec "$launcher" "first arg" second >"$scratch/out" 2>"$scratch/err") &
    pid=$!
    wait "$pid"
    status=$?
    out="$(cat "$scratch/out")"
}

field() {
    sed -n "s/^$1 //p" <<<"$out"
}

# First start: the per-user folder with the default settings and the data link; the game
# replaces the launcher's process and gets its arguments and its exit status.
GAME_STATUS=3 run
[[ "$status" == 3 ]] || fail "the launcher ended with $status; the game's status was 3 ($(cat "$scratch/err"))"
[[ "$(field cwd)" == "$user_dir" ]] || fail "the game ran in '$(field cwd)'; expected '$user_dir'"
[[ "$(field pid)" == "$pid" ]] || fail "the game is not the launcher's process (exec): $(field pid) vs $pid"
[[ "$(field args)" == "2:first arg second" ]] || fail "the game got the arguments '$(field args)'"
[[ "$(field data)" == "installed data" ]] || fail "the game read '$(field data)' from data/"
cmp -s "$user_dir/settings.ini" "$root/packaging/linux/settings.ini" || fail "the first start wrote no default settings.ini"
[[ -z "$(ls -A "$caller")" ]] || fail "the launcher wrote into the caller's folder: $(ls -A "$caller")"
[[ "$(ls -A "$user_dir")" == $'data\nsettings.ini' ]] || fail "the per-user folder holds: $(ls -A "$user_dir" | tr '\n' ' ')"

# The user's settings are never overwritten.
echo "width = 800" >"$user_dir/settings.ini"
run
[[ "$(cat "$user_dir/settings.ini")" == "width = 800" ]] || fail "the user's settings.ini was replaced"

# A link to another install is replaced; something else called data is left alone.
ln -sfn "$scratch/elsewhere" "$user_dir/data"
run
[[ "$status" == 0 && "$(readlink "$user_dir/data")" == "$prefix/share/$name/data" ]] ||
    fail "the stale data link was not replaced (status $status, link '$(readlink "$user_dir/data")')"
rm "$user_dir/data"
mkdir "$user_dir/data"
touch "$user_dir/data/own file"
run
[[ "$status" != 0 && -f "$user_dir/data/own file" && -z "$(field pid)" ]] ||
    fail "a folder called data was not left alone (status $status)"
grep -q "in the way" "$scratch/err" || fail "no message about the folder in the way: $(cat "$scratch/err")"
rm -r "$user_dir/data"

# A relative XDG_DATA_HOME does not count: the default under HOME is used.
XDG_DATA_HOME="relative" run
[[ "$(field cwd)" == "$HOME/.local/share/$name" ]] || fail "with a relative XDG_DATA_HOME the game ran in '$(field cwd)'"

# Started through a link elsewhere on the PATH, the launcher still finds its tree.
mkdir -p "$scratch/other bin"
ln -s "$prefix/games/$name" "$scratch/other bin/$name"
run "$scratch/other bin/$name"
[[ "$status" == 0 && "$(field data)" == "installed data" ]] || fail "started through a link: status $status, data '$(field data)'"

# Many starts at once over a stale link: each finds data/ in place, one settings.ini is written.
rm -rf "$user_dir"
mkdir -p "$user_dir"
ln -s "$scratch/elsewhere" "$user_dir/data"
pids=()
for i in $(seq 1 12); do
    (cd "$caller" && exec "$prefix/games/$name" >"$scratch/out.$i" 2>&1) &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || fail "start $((i + 1)) of 12 at once failed: $(cat "$scratch/out.$((i + 1))")"
done
grep -L "^data installed data$" "$scratch"/out.* | grep -q . && fail "a start at once did not find data/: $(cat "$scratch"/out.*)"
cmp -s "$user_dir/settings.ini" "$root/packaging/linux/settings.ini" || fail "settings.ini after starts at once differs from the default"
[[ "$(ls -A "$user_dir")" == $'data\nsettings.ini' ]] || fail "starts at once left: $(ls -A "$user_dir" | tr '\n' ' ')"

if ((failures > 0)); then
    echo "$failures launcher checks failed" >&2
    exit 1
fi
echo "launcher checks passed"
