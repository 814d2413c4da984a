#!/usr/bin/env bash
# Installs the build to a temporary prefix, checks the installed files (the desktop entry, the
# software-centre data and the manual page must pass their validators) and starts the installed
# program on a virtual X server: its title must carry the version text of the installed data
# folder (written here, so it differs from the source tree's), and its window icon must have been
# loaded from there too.
# Usage: install_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/harness.sh"
# The data folder under the prefix, as the build installs it (share/veskaro).
data=${VESKARO_DATA_INSTALL_DIR:?set by the build}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/veskaro $data/VERSION $data/assets/icon-512.png \
    $data/assets/icon-no-text.png share/applications/veskaro.desktop \
    share/icons/hicolor/48x48/apps/veskaro.png share/icons/hicolor/scalable/apps/veskaro.svg \
    share/metainfo/org.example.veskaro.metainfo.xml share/man/man1/veskaro.1.gz; do
    [[ -f "$prefix/$file" ]] || fail "not installed: $file"
done
# The Debian package's build leaves the copyright file and the changelog to debhelper.
docs=(share/doc/veskaro/copyright share/doc/veskaro/changelog.gz)
if [[ "$(sed -n 's/^VESKARO_INSTALL_DOCS:BOOL=//p' "$build/CMakeCache.txt")" == OFF ]]; then
    for file in "${docs[@]}"; do [[ ! -e "$prefix/$file" ]] || fail "installed though VESKARO_INSTALL_DOCS is OFF: $file"; done
else
    for file in "${docs[@]}"; do [[ -f "$prefix/$file" ]] || fail "not installed: $file"; done
fi
[[ -x "$prefix/bin/veskaro" ]] || fail "bin/veskaro is not executable"
desktop-file-validate "$prefix/share/applications/veskaro.desktop" || fail "desktop entry does not validate"
grep -q '^Keywords=.' "$prefix/share/applications/veskaro.desktop" || fail "desktop entry has no Keywords"

# Any warning fails: appstreamcli ends non-zero on warnings and errors, not on hints. The one
# exception is the warning of AppStream 1.0 that no home page is linked, when the build has none.
homepage=$(sed -n 's/^VESKARO_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
if ! appstreamcli validate --no-net "$prefix/share/metainfo/org.example.veskaro.metainfo.xml" >"$work/appstream.log" 2>&1; then
    problems=$(grep -E '^ *[EW]: ' "$work/appstream.log" | grep -v ': url-homepage-missing$' || true)
    if [[ -n "$homepage" || -n "$problems" ]] || ! grep -q ': url-homepage-missing$' "$work/appstream.log"; then
        cat "$work/appstream.log" >&2
        fail "software-centre data does not validate"
    fi
fi
metainfo=$(<"$prefix/share/metainfo/org.example.veskaro.metainfo.xml")
grep -q '<launchable type="desktop-id">veskaro.desktop</launchable>' <<<"$metainfo" ||
    fail "software-centre data does not launch veskaro.desktop"
# The screenshots are published beside the home page: both or, with no home page, neither.
if [[ -n "$homepage" ]]; then
    [[ $(grep -cF "<image>$homepage/docs/screenshot-" <<<"$metainfo") -eq 2 ]] ||
        fail "software-centre data lacks the two screenshots under $homepage"
    grep -qF "<url type=\"homepage\">$homepage</url>" <<<"$metainfo" || fail "software-centre data lacks the home page"
else
    ! grep -q '<url\|<screenshot' <<<"$metainfo" || fail "software-centre data links a home page the build has not"
fi

# The manual page renders without a warning and has its sections; man-db's sandbox is off, as it
# fails in some containers.
manual=$(MAN_DISABLE_SECCOMP=1 MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$prefix/share/man/man1/veskaro.1.gz" \
    2>"$work/man.log") || { cat "$work/man.log" >&2; fail "man cannot render the manual page"; }
[[ ! -s "$work/man.log" ]] || { cat "$work/man.log" >&2; fail "man warns about the manual page"; }
for heading in NAME SYNOPSIS DESCRIPTION FILES "SEE ALSO"; do
    grep -qx "$heading" <<<"$manual" || fail "the manual page has no $heading section"
done
grep -q 'veskaro - desktop calculator' <<<"$manual" || fail "the manual page's NAME line"
grep -q "/$data/VERSION\$" <<<"$manual" && grep -q "/$data/assets/\$" <<<"$manual" ||
    fail "the manual page's FILES do not name VERSION and assets/"

version="9.8.7-installed"
[[ "$(tr -d '[:space:]' <"$top/VERSION")" != "$version" ]] || fail "pick a version unlike the source tree's"
printf '  %s\n' "$version" >"$prefix/$data/VERSION"

start_xvfb
# The program tries Wayland first and falls back to this X server.
"$prefix/bin/veskaro" >"$work/program.log" 2>&1 &
program_pid=$!
window=$(find_window "^VESKARO v${version//./\\.}\$" "$START_DEADLINE") ||
    fail "no window titled 'VESKARO v$version' appeared"
kill -0 "$program_pid" || fail "the program exited"
# Read whole: a reader that stops early would end xprop with SIGPIPE and fail the pipeline.
has_icon() { [[ "$(xprop -id "$window" _NET_WM_ICON 2>/dev/null)" == "_NET_WM_ICON(CARDINAL) = "* ]]; }
has_icon || fail "the window has no icon: assets/ not found in the installed data folder"

kill -TERM "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
echo "PASS: installed program shows 'VESKARO v$version' with its icon"
