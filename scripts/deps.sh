#!/usr/bin/env bash
# Installs the Debian packages that building, running, packaging, testing, taking the screenshots
# of or benchmarking VESKARO needs, when missing. The other scripts call it; none installs on its
# own.
# Usage: scripts/deps.sh run|test|screenshots|bench|format
# VESKARO_QT_MAJOR=5 (the default) or 6 in the environment picks the Qt whose packages it installs.
# Works on Debian 12 and Debian 13: no package name here belongs to one release only.
set -euo pipefail

case "${VESKARO_QT_MAJOR:-5}" in
    5) qt_packages=(qtbase5-dev) qt_wayland_plugin=qtwayland5 ;;
    6) qt_packages=(qt6-base-dev) qt_wayland_plugin=qt6-wayland ;;
    *) echo "$0: VESKARO_QT_MAJOR must be 5 or 6, not '$VESKARO_QT_MAJOR'" >&2; exit 2 ;;
esac
build_packages=(cmake make g++ "${qt_packages[@]}" libboost-dev libxcb1-dev)
# "Arial" resolves to the metric-compatible Liberation Sans; Symbola draws the theme glyphs.
run_packages=(fonts-liberation fonts-symbola xvfb xauth)
# clang's runtime (libFuzzer, the sanitizers) is named after its LLVM version: added below.
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils locales openbox
               clang desktop-file-utils dpkg-dev debhelper file xclip libx11-dev libxfixes-dev
               dbus-daemon at-spi2-core python3-pyatspi orca lintian appstream man-db
               weston "$qt_wayland_plugin" x11-xserver-utils clang-format-19 imagemagick)
# The tree's checks before any build (.ci/run): the tracked files (git) and the C++ files'
# formatting. One clang-format version on every release (Debian 12 and 13 both have 19): versions
# 14 and 19 break chains of << around string literals differently, and no style option makes 14
# agree.
format_packages=(git clang-format-19)
# Key presses, X resources (Xft.dpi) and window capture.
screenshot_packages=(xdotool x11-xserver-utils imagemagick)
bench_packages=(libbenchmark-dev pkg-config libxcb1-dev libxcb-damage0-dev x11-xserver-utils)

case "${1:-run}" in
    run) wanted=("${build_packages[@]}" "${run_packages[@]}") ;;
    test) wanted=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}") ;;
    screenshots) wanted=("${build_packages[@]}" "${run_packages[@]}" "${screenshot_packages[@]}") ;;
    bench) wanted=("${build_packages[@]}" "${run_packages[@]}" "${bench_packages[@]}") ;;
    format) wanted=("${format_packages[@]}") ;;
    *) echo "usage: $0 run|test|screenshots|bench|format" >&2; exit 2 ;;
esac

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
updated=0

# install_missing PACKAGE...: installs those of the packages that are not installed yet.
install_missing() {
    local package status missing=()
    for package in "$@"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    if ((!updated)); then
        "${sudo[@]}" apt-get update -qq
        updated=1
    fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing "${wanted[@]}"

if [[ "${1:-run}" == test ]]; then
    # The runtime of the clang installed: its resource folder lies in /usr/lib/llvm-<N>/, and
    # Debian packages that LLVM's runtime as libclang-rt-<N>-dev.
    resource_dir=$(clang --print-resource-dir)
    if [[ "$resource_dir" =~ /llvm-([0-9]+)/ ]]; then
        llvm_major=${BASH_REMATCH[1]}
    else
        llvm_major=$(clang -dumpversion | cut -d. -f1)
    fi
    install_missing "libclang-rt-$llvm_major-dev"

    # The locales the test suite runs under, besides C.
    installed_locales=$(locale -a 2>/dev/null || true)
    for loc in de_DE.UTF-8 tr_TR.UTF-8; do
        if ! grep -qix "${loc%.UTF-8}.utf8" <<<"$installed_locales"; then
            "${sudo[@]}" sed -i "s/^# *\(${loc} UTF-8\)/\1/" /etc/locale.gen
            "${sudo[@]}" locale-gen >/dev/null
        fi
    done
fi
