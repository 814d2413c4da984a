#!/usr/bin/env bash
# Installs the build to a temporary prefix and starts the installed program on a virtual X server:
# its title must carry the version text of the installed data folder (written here, so it differs
# from the source tree's), and its window icon must have been loaded from there too.
# Usage: install_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/program_test.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/veskaro share/veskaro/VERSION share/veskaro/assets/icon-512.png \
    share/veskaro/assets/icon-no-text.png share/applications/veskaro.desktop \
    share/icons/hicolor/48x48/apps/veskaro.png share/icons/hicolor/scalable/apps/veskaro.svg; do
    [[ -f "$prefix/$file" ]] || fail "not installed: $file"
done
[[ -x "$prefix/bin/veskaro" ]] || fail "bin/veskaro is not executable"
desktop-file-validate "$prefix/share/applications/veskaro.desktop" || fail "desktop entry does not validate"

version="9.8.7-installed"
[[ "$(tr -d '[:space:]' <"$top/VERSION")" != "$version" ]] || fail "pick a version unlike the source tree's"
printf '  %s\n' "$version" >"$prefix/share/veskaro/VERSION"

start_xvfb
# The program's own start-up tries Wayland first; its complaint about the missing compositor is noise here.
"$prefix/bin/veskaro" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^VESKARO v${version//./\\.}\$" | head -n 1) ||
    fail "no window titled 'VESKARO v$version' appeared"
kill -0 "$program_pid" || fail "the program exited"
# Read whole: a reader that stops early would end xprop with SIGPIPE and fail the pipeline.
has_icon() { [[ "$(xprop -id "$window" _NET_WM_ICON 2>/dev/null)" == "_NET_WM_ICON(CARDINAL) = "* ]]; }
has_icon || fail "the window has no icon: assets/ not found in the installed data folder"

kill -TERM "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
echo "PASS: installed program shows 'VESKARO v$version' with its icon"
