#!/usr/bin/env bash
# The everyday loop: the plain Qt 5 build (build/) with every test, and its
# suite. ./test stays the command that runs everything (the sanitizers, Qt 6,
# the fuzzers); this one catches most faults in a fraction of its time.
#
#   scripts/test-quick.sh [ctest arguments...]    e.g. -R tst_journal
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=scripts/phases.sh
source scripts/phases.sh
trap 'phase_table $?' EXIT

phase "Qt 5: build" bash scripts/build.sh build -DK5206_TEST_SCOPE=all
phase "Qt 5: tests" ctest --test-dir build --output-on-failure -j 2 "$@"
