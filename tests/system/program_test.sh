# Sourced by the system tests that start the program: a scratch folder $work, a virtual X server,
# and clean-up of both and of the program ($program_pid) however the test ends. fail() reports,
# with the program's output when the test saved it to $work/program.log.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$top/scripts/xvfb.sh"

work=$(mktemp -d)
program_pid=""
cleanup() {
    [[ -z "$program_pid" ]] || kill "$program_pid" 2>/dev/null || true
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [[ -s "$work/program.log" ]] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}
