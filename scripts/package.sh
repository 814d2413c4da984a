#!/usr/bin/env bash
# Builds the Debian package of VESKARO: installs what building it needs (scripts/deps.sh package),
# builds the program without the tests in build-package/ (or $VESKARO_BUILD_DIR) and makes
# build-package/veskaro_<package version>_<architecture>.deb there with cpack, replacing an
# earlier one. The package build fails when the package's dependencies cannot be computed.
# VESKARO_QT_MAJOR=5|6 picks the Qt (unset, the build folder keeps its Qt; a new one gets Qt 5);
# further arguments go to cmake, such as -DVESKARO_PACKAGE_MAINTAINER="Name <address>".
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VESKARO_BUILD_DIR:-$top/build-package}

"$top/scripts/deps.sh" package
qt=()
[[ -z "${VESKARO_QT_MAJOR:-}" ]] || qt=(-DVESKARO_QT_MAJOR="$VESKARO_QT_MAJOR")
cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF "${qt[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/veskaro_*.deb
(cd "$build" && cpack -G DEB)
deb=$(echo "$build"/veskaro_*.deb)
[[ -f "$deb" ]] || { echo "$0: cpack made no package in $build" >&2; exit 1; }
echo
echo "Made $deb"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
sudo=sudo
[[ $(id -u) -ne 0 ]] || sudo=""
echo "Install it with: ${sudo:+sudo }apt install $deb"
