#!/usr/bin/env bash
# The program's command line, with no display at all: --version prints the version text the title
# shows, --help a short usage, both with status 0; an unknown option one line naming it, status 2.
# Qt's own options still pass before them. And a start with no display: a plain-words line first, then Qt's
# explanation, status 1, no abort and no core file.
# Usage: command_line_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    [[ -s "$work/out" ]] && sed 's/^/stdout: /' "$work/out" >&2
    [[ -s "$work/err" ]] && sed 's/^/stderr: /' "$work/err" >&2
    exit 1
}

# veskaro ARGUMENTS...: runs the program with no display; sets status, output in out and err.
veskaro() {
    status=0
    (cd "$work/cwd" && ulimit -c unlimited &&
        exec env -u DISPLAY -u WAYLAND_DISPLAY "$build/veskaro" "$@") >"$work/out" 2>"$work/err" || status=$?
}
mkdir "$work/cwd"

version=$(sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$build/VERSION")
# Qt's own options before it, with their values, pass (the unit test has the whole table).
for option in --version "-platform xcb --version" "--style=fusion --reverse --version"; do
    # shellcheck disable=SC2086  # the options are split on purpose
    veskaro $option
    ((status == 0)) || fail "$option: status $status"
    [[ $(cat "$work/out") == "VESKARO $version" ]] || fail "$option: not the version"
    [[ ! -s "$work/err" ]] || fail "$option: printed on stderr"
done

for option in --help -h; do
    veskaro "$option"
    ((status == 0)) || fail "$option: status $status"
    grep -q -- '--version' "$work/out" && grep -q -- '-platform' "$work/out" || fail "$option: no usage"
    [[ ! -s "$work/err" ]] || fail "$option: printed on stderr"
done

for option in --frobnicate -x "-platform offscreen --frobnicate"; do
    # shellcheck disable=SC2086
    veskaro $option
    ((status == 2)) || fail "$option: status $status, expected 2"
    [[ $(wc -l <"$work/err") -eq 1 ]] && grep -qF -- "'${option##* }'" "$work/err" ||
        fail "$option: not one line naming the option"
    [[ ! -s "$work/out" ]] || fail "$option: printed on stdout"
done

# No display: once with a runtime folder (a desktop session over ssh), once without.
for runtime in "$work/runtime" ""; do
    mkdir -p -m 700 "$work/runtime"
    rm -f "$work/cwd"/core*
    XDG_RUNTIME_DIR=$runtime veskaro
    ((status == 1)) || fail "no display (XDG_RUNTIME_DIR '$runtime'): status $status, expected 1"
    [[ $(head -n 1 "$work/err") == "VESKARO needs a graphical desktop (Wayland or X11) and found none."* ]] ||
        fail "no display: the first line does not say it plainly"
    for expected in 'Could not load the Qt platform plugin "wayland"' 'could not connect to display' \
        'no Qt platform plugin could be initialized'; do
        grep -qF "$expected" "$work/err" || fail "no display: Qt's explanation lacks '$expected'"
    done
    ! ls "$work/cwd"/core* >/dev/null 2>&1 || fail "no display: a core file was written"
done
echo "PASS: --version, --help, unknown options and a start with no display"
