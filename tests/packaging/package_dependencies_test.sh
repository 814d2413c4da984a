#!/usr/bin/env bash
# The package build refuses to make a .deb whose dependencies it cannot compute: cpack runs with a
# PATH that holds every program of this machine's PATH but dpkg-shlibdeps, and must fail, name the
# missing tool and the command that installs it, and leave no package behind. Then the same with a
# dpkg-shlibdeps that finds only the C library: the package would install without Qt, so it must
# be refused too.
# Usage: package_dependencies_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A folder of links to the PATH's programs, the first of each name (ln leaves an existing link), less
# dpkg-shlibdeps. One ln per folder: thousands of programs, on a machine loaded by other builds.
mkdir "$work/bin"
IFS=: read -ra folders <<<"$PATH"
for folder in "${folders[@]}"; do
    [[ -d "$folder" ]] && ln -s -t "$work/bin" "$folder"/* 2>/dev/null || true
done
rm -f "$work/bin/dpkg-shlibdeps"
[[ -e "$work/bin/cpack" && -e "$work/bin/file" ]] || fail "cpack or file is not on PATH"

# package OUTPUT-FOLDER: cpack with the folder of links as PATH; its output in OUTPUT-FOLDER.log.
package() {
    local status=0
    PATH=$work/bin cpack -G DEB --config "$build/CPackConfig.cmake" -B "$1" >"$1.log" 2>&1 || status=$?
    ((status != 0)) || { cat "$1.log" >&2; fail "cpack succeeded in $1"; }
    ! find "$1" -name '*.deb' | grep -q . || fail "a package was left behind: $(find "$1" -name '*.deb')"
}

package "$work/no-shlibdeps"
grep -q 'dpkg-shlibdeps not found' "$work/no-shlibdeps.log" &&
    grep -q 'scripts/deps.sh package' "$work/no-shlibdeps.log" ||
    { cat "$work/no-shlibdeps.log" >&2; fail "cpack did not say that dpkg-shlibdeps is missing"; }

# A dpkg-shlibdeps that answers as the real one would for a program linking only the C library.
cat >"$work/bin/dpkg-shlibdeps" <<'SCRIPT'
#!/bin/sh
case "$1" in
    --version) echo "Debian dpkg-shlibdeps version 1.21.0." ;;
    --help) ;;
    *) echo "shlibs:Depends=libc6 (>= 2.34)" ;;
esac
SCRIPT
chmod +x "$work/bin/dpkg-shlibdeps"
package "$work/no-qt"
grep -q 'does not depend on Qt' "$work/no-qt.log" ||
    { cat "$work/no-qt.log" >&2; fail "cpack did not refuse a package without Qt"; }
echo "PASS: without dpkg-shlibdeps, and with one that finds no Qt, cpack fails and makes no package"
