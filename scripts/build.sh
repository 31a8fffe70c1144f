#!/usr/bin/env bash
# Configures and builds into the given folder (default: build).
# Extra arguments go to CMake's configure step. K5206_TARGETS, when set,
# names the targets to build (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$dir/Makefile" ]; then generator=(-G Ninja); fi
cmake -S . -B "$dir" "${generator[@]}" "$@"
read -r -a targets <<< "${K5206_TARGETS:-}"
if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
else
    cmake --build "$dir" -j "$(nproc)"
fi
