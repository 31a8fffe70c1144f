#!/usr/bin/env bash
# Starts the meter simulator on a new pseudo-terminal, then the program with
# K5206_SERIAL_PORT pointing at it, and stops the simulator when the program
# ends.
#   scripts/start-with-simulator.sh [BIN_DIR] [program arguments...]
# BIN_DIR defaults to build/bin. Simulator options come from K5206_SIM_ARGS,
# e.g. K5206_SIM_ARGS="--scenario pi --time-scale 60" (see k5206-sim --help).
# With K5206_SIMULATOR=0 the program starts alone and uses a real meter.
set -euo pipefail

bin="${1:-build/bin}"
shift || true
program="$bin/k5206"
sim="$bin/k5206-sim"

if [ "${K5206_SIMULATOR:-1}" = "0" ] || [ ! -x "$sim" ]; then
    exec "$program" "$@"
fi

out="$(mktemp "${TMPDIR:-/tmp}/k5206-sim.XXXXXX")"
read -r -a sim_args <<< "${K5206_SIM_ARGS:-}"
"$sim" "${sim_args[@]}" >"$out" &
sim_pid=$!

cleanup() {
    if kill -0 "$sim_pid" 2>/dev/null; then
        kill "$sim_pid" 2>/dev/null || true
    fi
    wait "$sim_pid" 2>/dev/null || true
    rm -f "$out"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

port=""
for _ in $(seq 50); do
    port="$(head -n 1 "$out" 2>/dev/null || true)"
    [ -n "$port" ] && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then break; fi
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "start-with-simulator: the simulator did not start" >&2
    exit 1
fi
echo "Simulated K5206 on $port"

set +e
K5206_SERIAL_PORT="$port" "$program" "$@"
status=$?
set -e
exit $status
