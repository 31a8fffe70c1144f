#!/usr/bin/env bash
# Builds and runs every test: the normal build, then fuzzers for a bounded
# number of runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j 2

if [ -f fuzz/run-fuzzers.sh ]; then
    bash fuzz/run-fuzzers.sh
fi
