#!/usr/bin/env bash
# Builds and runs every test, in phases, and ends with a table of the phases
# and their times (also when one fails):
#
#   Qt 5          the program as it is shipped (build/): the product, the
#                 benchmarks, the user manual and the Debian package, with
#                 the tests of what only this build makes (the package, the
#                 manual's renderer, the example driver) and the output probe;
#   Qt 5 sanitized the whole suite under AddressSanitizer,
#                 UndefinedBehaviorSanitizer and LeakSanitizer (build-asan/),
#                 with the parameters of a plain run (the kill test's 20
#                 rounds, the soak's size); any report, in a test or in a
#                 program a test starts, fails it;
#   Qt 6          the whole suite built with Qt 6 (build-qt6/), then the
#                 comparison of the files the Qt 5 and Qt 6 builds write;
#   fuzz          the libFuzzer targets for a bounded number of runs.
#
#   scripts/test-all.sh [--install]    --install first installs what is missing
#
# The Qt 5 code is built twice (plain and sanitized) and the plain suite is
# not run again: the sanitized run covers the same code. scripts/test-quick.sh
# is the everyday loop: the plain Qt 5 build and its whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

# shellcheck source=scripts/phases.sh
source scripts/phases.sh
trap 'phase_table $?' EXIT

if [ "${1:-}" = "--install" ]; then
    phase "install packages" bash scripts/deps.sh --tests
fi

# Where ccache is installed (a fresh machine builds without it), the builds
# go through it, so that a later run, in this clone or in a clone in another
# folder, compiles only what changed. Paths inside the clone are hashed
# relative to it; the precompiled header is used as with the compiler alone.
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ccache --zero-stats >/dev/null 2>&1 || true
fi

# The sanitized and Qt 6 builds keep line tables, enough for every report's
# stack and a debugger's backtrace, but no local variables: that halves the
# debug information each object carries and the compiler's time making it.
# The sanitized build is optimized as the sanitizers' authors advise (-O1):
# at -O2 the compiler spends far longer on the instrumented code of the large
# test programs.
build_flags() {
    echo "-DCMAKE_BUILD_TYPE=RelWithDebInfo"
    echo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$1 -g1 -DNDEBUG"
    echo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$1 -g1 -DNDEBUG"
}
mapfile -t sanitized_flags < <(build_flags -O1)
mapfile -t qt6_flags < <(build_flags -O2)

phase "Qt 5: build" bash scripts/build.sh build -DK5206_TEST_SCOPE=package
phase "Qt 5: tests" ctest --test-dir build --output-on-failure -j 2

asan_build="build-asan"
phase "Qt 5 sanitized: build" bash scripts/build.sh "$asan_build" -DK5206_SANITIZE=ON \
    -DK5206_BUILD_BENCH=OFF -DK5206_BUILD_MANUAL=OFF -DK5206_TEST_SCOPE=all "${sanitized_flags[@]}"

# Reports go to files as well, so that one found in a child process (the
# program started by a test, the simulator) fails the run even when the test
# does not look at that process's exit status.
sanitized_suite() {
    local reports="$root/$asan_build/sanitizer-reports"
    rm -rf "$reports"
    mkdir -p "$reports"
    local status=0
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_odr_violation=2:log_path=$reports/asan" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan" \
    LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0" \
        ctest --test-dir "$asan_build" --output-on-failure -j 2 || status=$?
    if compgen -G "$reports/*" >/dev/null; then
        local f
        for f in "$reports"/*; do
            echo "== sanitizer report $f"
            head -n 60 "$f"
        done
        echo "== sanitizer reports found (see $reports)"
        status=1
    fi
    return "$status"
}
phase "Qt 5 sanitized: tests" sanitized_suite

phase "Qt 6: build" bash scripts/build.sh build-qt6 -DK5206_QT_VERSION=6 -DK5206_TEST_SCOPE=all "${qt6_flags[@]}"
phase "Qt 6: tests" ctest --test-dir build-qt6 --output-on-failure -j 2
phase "Qt 5 and Qt 6: same files" bash scripts/compare-qt-builds.sh build build-qt6

if [ -f fuzz/run-fuzzers.sh ]; then
    phase "fuzz: build and runs" bash fuzz/run-fuzzers.sh
fi

if command -v ccache >/dev/null 2>&1; then
    ccache --show-stats 2>/dev/null | grep -Ei "hits|misses" || true
fi

count_tests() { ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'; }
total=$(( $(count_tests build) + $(count_tests build-qt6) + $(count_tests "$asan_build") ))
echo "== all tests passed in $(phase_elapsed) s"
echo "ctest: $total passed, 0 failed"
