# Sourced by the scripts that need a display: start_xvfb starts a virtual X server on a free
# display number and exports DISPLAY; stop_xvfb ends it. Needs Xvfb (Debian package xvfb).

xvfb_pid=""

# start_xvfb [WIDTHxHEIGHTxDEPTH [XVFB-OPTION...]]: returns once the server accepts clients.
start_xvfb() {
    local screen=${1:-1280x1024x24} number_file
    number_file=$(mktemp)
    # -displayfd picks a free display and writes its number once the server is ready. -noreset
    # keeps the root window's properties (the xrdb resources) when the last client leaves, and
    # keeps the server from resetting then: a client connecting during a reset is dropped.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "${@:2}" 3>"$number_file" 2>/dev/null &
    xvfb_pid=$!
    local tries
    for ((tries = 0; tries < 200; tries++)); do
        [[ -s "$number_file" ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [[ ! -s "$number_file" ]]; then
        rm -f "$number_file"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
    rm -f "$number_file"
}

stop_xvfb() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}
