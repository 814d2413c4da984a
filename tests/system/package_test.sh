#!/usr/bin/env bash
# Builds the binary Debian package with scripts/package.sh (dpkg-buildpackage in a copy of the
# source tree, with the Qt the build folder was configured with) in a scratch folder and checks
# its name and version (debian/changelog's), its dependencies (the packages of every library the
# program links, Qt's among them, found by dpkg-shlibdeps, the package of its Qt's X11 plugin, and
# the two font packages) and recommendation (the Wayland plugin of the same Qt), that it carries
# the program, its data, the desktop entry, the icon, the software-centre data, the manual page,
# the copyright file and the changelog, and that lintian finds no error and no warning.
# Usage: package_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/harness.sh"
# The data folder under the prefix, as the build installs it (share/veskaro).
data=${VESKARO_DATA_INSTALL_DIR:?set by the build}

# The Qt the build was configured with; the names of its library packages differ between Qt
# versions and releases (libqt5widgets5, libqt5widgets5t64, libqt6widgets6), so the expected ones
# are the packages that hold the libraries the program links, and the platform plugins of that Qt.
qt_major=$(sed -n 's/^VESKARO_QT_MAJOR:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ "$qt_major" == 5 || "$qt_major" == 6 ]] || fail "no Qt major version in the build's cache"
VESKARO_BUILD_DIR=$work VESKARO_QT_MAJOR=$qt_major "$top/scripts/package.sh" >"$work/build.log" 2>&1 ||
    { tail -n 50 "$work/build.log" >&2; fail "scripts/package.sh failed"; }
source_tree=$work/veskaro

version=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Version)
deb=$work/veskaro_${version}_$(dpkg --print-architecture).deb
[[ -f "$deb" ]] || fail "no $(basename "$deb") among: $(cd "$work" && ls)"
dpkg-deb -x "$deb" "$work/root"

# owner FILE-PATTERN: the one package holding files that match. The libraries are looked up in the
# folder of the machine's own architecture: a 32-bit libc or libstdc++ may be installed beside it.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
owner() {
    local owners
    owners=$(dpkg-query -S "$1" 2>/dev/null | grep -v '^diversion' | cut -d: -f1 | tr ',' '\n' | sed 's/^ *//' | sort -u)
    [[ $(wc -l <<<"$owners") == 1 && -n "$owners" ]] || fail "not one package holds $1: ${owners:-none}"
    echo "$owners"
}
linked=$(objdump -p "$work/root/usr/bin/veskaro" | awk '$1 == "NEEDED" {print $2}')
qt_libraries=$(grep '^libQt' <<<"$linked" || true)
for library in Widgets Gui Core; do
    grep -qxF "libQt$qt_major$library.so.$qt_major" <<<"$qt_libraries" ||
        fail "the program does not link Qt $qt_major's $library: $qt_libraries"
done
linked_packages=()
for library in $linked; do linked_packages+=("$(owner "*/$multiarch/$library")"); done
# Without the X11 plugin no window opens: libqt5gui5 holds Qt 5's, qt6-qpa-plugins Qt 6's.
x11_plugin=$(owner "*/qt$qt_major/plugins/platforms/libqxcb.so")
wayland_plugin=$(owner "*/qt$qt_major/plugins/platforms/libqwayland-generic.so")

depends=$(dpkg-deb -f "$deb" Depends)
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for needed in "${linked_packages[@]}" "$x11_plugin" fonts-liberation fonts-symbola; do
    grep -qxF "$needed" <<<"$depends_names" || fail "Depends lacks $needed: $depends"
done
other_qt=$((qt_major == 5 ? 6 : 5))
! grep -qi "^libqt$other_qt" <<<"$depends_names" || fail "Depends names Qt $other_qt: $depends"
[[ "$(dpkg-deb -f "$deb" Recommends)" == "$wayland_plugin" ]] ||
    fail "Recommends '$(dpkg-deb -f "$deb" Recommends)', not the Wayland plugin of Qt $qt_major, $wayland_plugin"
[[ "$(dpkg-deb -f "$deb" Package)" == veskaro ]] || fail "package name"
[[ -n "$(dpkg-deb -f "$deb" Section)" ]] || fail "section missing"
# Maintainer and home page are debian/control's; with no home page there is no Homepage field.
control() { sed -n "s/^$1: //p" "$source_tree/debian/control"; }
[[ "$(dpkg-deb -f "$deb" Maintainer)" == "$(control Maintainer)" ]] ||
    fail "Maintainer '$(dpkg-deb -f "$deb" Maintainer)' is not debian/control's"
[[ "$(dpkg-deb -f "$deb" Homepage)" == "$(control Homepage)" ]] ||
    fail "Homepage '$(dpkg-deb -f "$deb" Homepage)' is not debian/control's '$(control Homepage)'"

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/veskaro ./usr/$data/VERSION ./usr/$data/assets/icon-no-text.png \
    ./usr/$data/assets/icon-512.png ./usr/share/applications/veskaro.desktop \
    ./usr/share/icons/hicolor/256x256/apps/veskaro.png ./usr/share/metainfo/org.example.veskaro.metainfo.xml \
    ./usr/share/man/man1/veskaro.1.gz ./usr/share/doc/veskaro/copyright ./usr/share/doc/veskaro/changelog.gz; do
    grep -qxF "$file" <<<"$contents" || fail "package lacks $file"
done
# The manual page carries the package's version.
zcat "$work/root/usr/share/man/man1/veskaro.1.gz" | grep -q "^\.TH .*\"VESKARO ${version//./\\.}\"" ||
    fail "the manual page is not versioned $version"

# Informational tags are allowed: lintian's report is printed whole for the log.
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian reports errors or warnings"; }
grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/lintian: /' || true
echo "PASS: $(basename "$deb"), Depends: $depends; Recommends: $wayland_plugin"
