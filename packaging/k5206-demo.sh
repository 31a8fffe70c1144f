#!/bin/sh
# Starts the K5206 program with the simulated meter attached (press Connect).
# Simulator options come from K5206_SIM_ARGS, for example
#   K5206_SIM_ARGS="--scenario pi --time-scale 60" k5206-demo
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/k5206/start-with-simulator" "$here/../lib/k5206" "$@"
