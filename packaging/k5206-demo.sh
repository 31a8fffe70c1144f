#!/bin/sh
# Starts the K5206 program with the simulated meter attached (press Connect).
# Simulator options come from K5206_SIM_ARGS, for example
#   K5206_SIM_ARGS="--scenario pi --time-scale 60" k5206-demo
case "${1:-}" in
-h|--help)
    cat <<'EOF'
Usage: k5206-demo [k5206 options]

Starts the K5206 program with a simulated K5206 meter attached to it on a
new pseudo-terminal; press Connect to receive its readings. The simulator
ends with the program.

Environment:
  K5206_SIM_ARGS     options for the simulator, for example
                     "--scenario pi --time-scale 60" (a ten-minute PI test in
                     ten seconds); /usr/lib/k5206/k5206-sim --help lists them
  K5206_SIMULATOR    0 starts the program alone, for a real meter
  K5206_SERIAL_PORT  set by k5206-demo to the simulator's pseudo-terminal
EOF
    exit 0
    ;;
esac
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/k5206/start-with-simulator" "$here/../lib/k5206" "$@"
