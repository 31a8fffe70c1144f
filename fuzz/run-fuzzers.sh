#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (the program's
# build with K5206_BUILD_FUZZ: its libraries instrumented, only the fuzz
# targets and what they link built) and runs each one for a bounded number
# of runs over its seed corpus in fuzz/corpus/<name>.
#   fuzz/run-fuzzers.sh [runs]      (default 200000 runs per target; the
#                                    reading path, a whole window checked
#                                    for leaks after every input, gets a
#                                    two-hundredth of that)
# New inputs found go to build-fuzz/corpus/<name>, not into the repository.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$root/build-fuzz"
runs="${1:-200000}"

# name of the fuzz target : name of its corpus folder : runs
targets=(
    "decoder_fuzzer:decoder:$runs"
    "settings_fuzzer:settings:$runs"
    "reading_fuzzer:reading:$(( runs / 200 ))"
)

# A folder configured from fuzz/ alone, as the fuzz targets once were, is
# configured anew; the inputs found in it stay.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$build/Makefile" ]; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DK5206_BUILD_FUZZ=ON -DK5206_BUILD_TESTS=OFF -DK5206_BUILD_BENCH=OFF -DK5206_BUILD_MANUAL=OFF >/dev/null
cmake --build "$build" -j2
bin="$build/tests/bin"

# Leaks inside Qt and the system libraries that are not ours (see the file).
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"

status=0
for entry in "${targets[@]}"; do
    IFS=: read -r target corpus target_runs <<<"$entry"
    work="$build/corpus/$corpus"
    mkdir -p "$work"
    echo "== $target: $target_runs runs"
    if ! "$bin/$target" -runs="$target_runs" -max_len=4096 -print_final_stats=1 \
            -artifact_prefix="$build/$target-" "$work" "$here/corpus/$corpus" 2>"$build/$target.log"; then
        tail -n 40 "$build/$target.log"
        echo "== $target FAILED (log: $build/$target.log)"
        status=1
    else
        grep -E "stat::number_of_executed_units|Done" "$build/$target.log" | tail -n 2 || true
    fi
done
exit $status
