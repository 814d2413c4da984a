#!/usr/bin/env bash
# Builds the Debian package of VESKARO from debian/: installs its build dependencies when missing
# (apt-get build-dep), copies the source tree to build-package/ (or $VESKARO_BUILD_DIR) and builds
# the binary package there with dpkg-buildpackage, which leaves
# build-package/veskaro_<package version>_<architecture>.deb beside the copy, replacing an earlier
# one. It builds with DEB_BUILD_OPTIONS=nocheck, for speed: `dpkg-buildpackage -us -uc` in the
# source tree builds the same package and runs the test suite in the build.
# VESKARO_QT_MAJOR=6 builds with Qt 6 (the build profile pkg.veskaro.qt6); unset or 5, with Qt 5.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VESKARO_BUILD_DIR:-$top/build-package}

case "${VESKARO_QT_MAJOR:-5}" in
    5) profiles=nocheck ;;
    6) profiles=nocheck,pkg.veskaro.qt6 ;;
    *) echo "$0: VESKARO_QT_MAJOR must be 5 or 6, not '$VESKARO_QT_MAJOR'" >&2; exit 2 ;;
esac

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
if ! command -v dpkg-checkbuilddeps >/dev/null ||
    ! (cd "$top" && dpkg-checkbuilddeps -P "$profiles" 2>/dev/null); then
    echo "Installing the packages building the package needs"
    "${sudo[@]}" apt-get update -qq
    (cd "$top" && DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get build-dep -y -qq \
        --no-install-recommends -P "$profiles" ./)
fi

# The copy holds the tree's files without its build folders (git's list in a git checkout);
# dpkg-buildpackage writes the package into the folder above the tree it builds.
source_tree=$build/veskaro
rm -rf "$source_tree" "$build"/veskaro_* "$build"/veskaro-dbgsym_*
mkdir -p "$source_tree"
if git -C "$top" rev-parse --show-toplevel >/dev/null 2>&1; then
    git -C "$top" ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [[ ! -e "$top/$file" ]] || printf '%s\0' "$file"; done |
        tar -C "$top" --null -T - -cf - | tar -C "$source_tree" -xf -
else
    tar -C "$top" --exclude='./build*' --exclude='./out*' --exclude='./cmake-build*' --exclude=./.git -cf - . |
        tar -C "$source_tree" -xf -
fi
(cd "$source_tree" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
    dpkg-buildpackage -us -uc -b --build-profiles="$profiles")
deb=$(echo "$build"/veskaro_*.deb)
[[ -f "$deb" ]] || { echo "$0: dpkg-buildpackage made no package in $build" >&2; exit 1; }
echo
echo "Made $deb"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "Install it with: ${sudo[*]:+sudo }apt install $deb"
