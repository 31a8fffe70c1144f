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

# name of the fuzz target : name of its corpus folder : runs. The targets run
# side by side, one to a core, the longest first.
targets=(
    "reading_fuzzer:reading:$(( runs / 200 ))"
    "decoder_fuzzer:decoder:$runs"
    "settings_fuzzer:settings:$runs"
)
jobs_at_once="$(nproc)"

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

# One target over its corpus; its summary (or the end of its log, when it
# fails) goes to <target>.summary, its exit status to <target>.status.
run_target() {
    local target="$1" corpus="$2" target_runs="$3"
    local work="$build/corpus/$corpus" status=0
    mkdir -p "$work"
    {
        echo "== $target: $target_runs runs"
        "$bin/$target" -runs="$target_runs" -max_len=4096 -print_final_stats=1 \
            -artifact_prefix="$build/$target-" "$work" "$here/corpus/$corpus" 2>"$build/$target.log" || status=$?
        if [ "$status" -ne 0 ]; then
            tail -n 40 "$build/$target.log"
            echo "== $target FAILED (log: $build/$target.log)"
        else
            grep -E "stat::number_of_executed_units|Done" "$build/$target.log" | tail -n 2 || true
        fi
    } >"$build/$target.summary"
    echo "$status" >"$build/$target.status"
}

for entry in "${targets[@]}"; do
    IFS=: read -r target corpus target_runs <<<"$entry"
    rm -f "$build/$target.status" "$build/$target.summary"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do
        wait -n || true
    done
    run_target "$target" "$corpus" "$target_runs" &
done
wait

status=0
for entry in "${targets[@]}"; do
    IFS=: read -r target _ _ <<<"$entry"
    cat "$build/$target.summary" 2>/dev/null || echo "== $target: no summary"
    if [ "$(cat "$build/$target.status" 2>/dev/null)" != "0" ]; then
        status=1
    fi
done
exit $status
