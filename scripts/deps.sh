#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing, taking the screenshots of or
# benchmarking VESKARO needs, when missing. The other scripts call it; none installs on its own.
# Usage: scripts/deps.sh run|test|screenshots|bench
set -euo pipefail

build_packages=(cmake make g++ qtbase5-dev libboost-dev)
# "Arial" resolves to the metric-compatible Liberation Sans; Symbola draws the theme glyphs.
run_packages=(fonts-liberation fonts-symbola xvfb xauth)
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils locales openbox
               clang libclang-rt-14-dev desktop-file-utils dpkg-dev file xclip libx11-dev
               dbus-daemon at-spi2-core python3-pyatspi lintian appstream man-db
               weston qtwayland5 x11-xserver-utils)
# Key presses, X resources (Xft.dpi) and window capture.
screenshot_packages=(xdotool x11-xserver-utils imagemagick)
bench_packages=(libbenchmark-dev pkg-config libxcb1-dev x11-xserver-utils)

case "${1:-run}" in
    run) wanted=("${build_packages[@]}" "${run_packages[@]}") ;;
    test) wanted=("${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}") ;;
    screenshots) wanted=("${build_packages[@]}" "${run_packages[@]}" "${screenshot_packages[@]}") ;;
    bench) wanted=("${build_packages[@]}" "${run_packages[@]}" "${bench_packages[@]}") ;;
    *) echo "usage: $0 run|test|screenshots|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ "${1:-run}" == test ]]; then
    # The locales the test suite runs under, besides C.
    installed_locales=$(locale -a 2>/dev/null || true)
    for loc in de_DE.UTF-8 tr_TR.UTF-8; do
        if ! grep -qix "${loc%.UTF-8}.utf8" <<<"$installed_locales"; then
            sudo=()
            [[ $(id -u) -eq 0 ]] || sudo=(sudo)
            "${sudo[@]}" sed -i "s/^# *\(${loc} UTF-8\)/\1/" /etc/locale.gen
            "${sudo[@]}" locale-gen >/dev/null
        fi
    done
fi
