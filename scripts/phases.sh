# Phases of a scripted run, each timed. Sourced by the test scripts:
#
#   phase "name" command [args...]   runs the command as one phase; a failure
#                                    ends the script (set -e) as before
#   trap 'phase_table $?' EXIT       at the end, the table of the phases and
#                                    their times, the failed one marked
#   phase_elapsed                    seconds since the script started

phase_names=()
phase_secs=()
phase_current=""
phase_current_start=0
phase_script_start=$SECONDS

phase_clock() { printf '%d:%02d' $(( $1 / 60 )) $(( $1 % 60 )); }

phase_elapsed() { echo $(( SECONDS - phase_script_start )); }

phase() {
    local name="$1"
    shift
    phase_current="$name"
    phase_current_start=$SECONDS
    echo "== $name"
    "$@"
    local secs=$(( SECONDS - phase_current_start ))
    phase_names+=("$name")
    phase_secs+=("$secs")
    phase_current=""
    echo "== $name: $secs s ($(phase_clock "$secs"))"
}

phase_table() {
    local status="$1" i
    echo
    echo "== phases"
    for i in "${!phase_names[@]}"; do
        printf '   %-28s %6d s %8s\n' "${phase_names[$i]}" "${phase_secs[$i]}" "$(phase_clock "${phase_secs[$i]}")"
    done
    if [ -n "$phase_current" ]; then
        local secs=$(( SECONDS - phase_current_start ))
        printf '   %-28s %6d s %8s   FAILED\n' "$phase_current" "$secs" "$(phase_clock "$secs")"
    fi
    local total
    total=$(phase_elapsed)
    printf '   %-28s %6d s %8s%s\n' "total" "$total" "$(phase_clock "$total")" \
        "$([ "$status" -eq 0 ] || echo "   (exit $status)")"
}
