#!/usr/bin/env bash
# Builds and runs every test: the normal build, the same suite built with
# Qt 6 (less the benchmarks, the manual and the package) with a comparison
# of the files both builds write, the suite once more under
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer in a build
# folder of its own, then the fuzzers for a bounded number of runs.
# Any sanitizer report, in a test or in a program a test starts, fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

start=$(date +%s)

bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j 2

bash scripts/build.sh build-qt6 -DK5206_QT_VERSION=6
ctest --test-dir build-qt6 --output-on-failure -j 2
bash scripts/compare-qt-builds.sh build build-qt6

# Sanitizer run. Reports go to files as well, so that one found in a child
# process (the program started by a test, the simulator) fails the run even
# when the test does not look at that process's exit status.
asan_build="build-asan"
bash scripts/build.sh "$asan_build" -DK5206_SANITIZE=ON -DK5206_BUILD_BENCH=OFF
reports="$root/$asan_build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_odr_violation=2:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
# The kill test restarts the program after each kill: fewer rounds here.
export K5206_KILL_ROUNDS=5
status=0
ctest --test-dir "$asan_build" --output-on-failure -j 2 || status=$?
if compgen -G "$reports/*" >/dev/null; then
    for f in "$reports"/*; do
        echo "== sanitizer report $f"
        head -n 60 "$f"
    done
    echo "== sanitizer reports found (see $reports)"
    status=1
fi
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
if [ "$status" -ne 0 ]; then
    exit "$status"
fi

if [ -f fuzz/run-fuzzers.sh ]; then
    bash fuzz/run-fuzzers.sh
fi

count_tests() { ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'; }
total=$(( $(count_tests build) + $(count_tests build-qt6) + $(count_tests "$asan_build") ))
echo "== all tests passed in $(( $(date +%s) - start )) s"
echo "ctest: $total passed, 0 failed"
