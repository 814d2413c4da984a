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
# find_window PATTERN SECONDS: prints the first visible window whose name matches PATTERN, looking
# again until it appears or the seconds pass. Each look is a fresh xdotool, so one that fails (a
# window of the program going away while xdotool reads it) is simply repeated.
find_window() {
    local deadline=$((SECONDS + $2)) found
    while ((SECONDS < deadline)); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [[ -n "$found" ]]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
fail() {
    echo "FAIL: $*" >&2
    [[ -s "$work/program.log" ]] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}
