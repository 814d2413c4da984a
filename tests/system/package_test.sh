#!/usr/bin/env bash
# Makes the Debian package of the build with cpack in a temporary folder and checks its name,
# its dependencies (the Qt libraries found by dpkg-shlibdeps and the two font packages) and
# that it carries the program, its data, the desktop entry and the icon.
# Usage: package_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }

version=$(tr -d '[:space:]' <"$top/VERSION")
deb=$work/veskaro_${version}_$(dpkg --print-architecture).deb
[[ -f "$deb" ]] || fail "no $(basename "$deb") among: $(cd "$work" && ls)"

depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for needed in libqt5widgets5 libqt5gui5 libqt5core5a libstdc++6 fonts-liberation fonts-symbola; do
    grep -qxF "$needed" <<<"$depends_names" || fail "Depends lacks $needed: $depends"
done
[[ "$(dpkg-deb -f "$deb" Package)" == veskaro ]] || fail "package name"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "package version"
[[ -n "$(dpkg-deb -f "$deb" Maintainer)" && -n "$(dpkg-deb -f "$deb" Section)" ]] || fail "maintainer or section missing"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/veskaro ./usr/share/veskaro/VERSION ./usr/share/veskaro/assets/icon-no-text.png \
    ./usr/share/veskaro/assets/icon-512.png ./usr/share/applications/veskaro.desktop \
    ./usr/share/icons/hicolor/256x256/apps/veskaro.png; do
    grep -qxF "$file" <<<"$contents" || fail "package lacks $file"
done
echo "PASS: $(basename "$deb"), Depends: $depends"
