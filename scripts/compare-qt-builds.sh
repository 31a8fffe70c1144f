#!/usr/bin/env bash
# What the user reads is the same whichever Qt the program is built with:
# runs the output probe of a Qt 5 build and of a Qt 6 build under a few
# locales and time zones and compares what each wrote. The CSV files, the
# settings and report details files and the texts of the display and the
# report must match byte for byte; the journals row for row as Python's
# sqlite3 reads them, less what differs from one run to the next (the
# session's random id, the times it started and was last written).
#
#   scripts/compare-qt-builds.sh [qt5-build-folder] [qt6-build-folder]
#
# The folders default to build and build-qt6.
set -euo pipefail
cd "$(dirname "$0")/.."

probe5="${1:-build}/tests/bin/outputprobe"
probe6="${2:-build-qt6}/tests/bin/outputprobe"
for p in "$probe5" "$probe6"; do
    if [ ! -x "$p" ]; then
        echo "no output probe at $p" >&2
        exit 2
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

journal_rows() {
    python3 - "$1" <<'PY'
import sqlite3, sys
varying = {"uuid", "started_utc_ms", "started_offset_s", "updated_utc_ms", "updated_offset_s"}
db = sqlite3.connect(sys.argv[1])
tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")]
for table in tables:
    columns = [r[0] for r in db.execute("SELECT name FROM pragma_table_info(?)", (table,))]
    kept = [c for c in columns if c not in varying]
    print(table, kept)
    quoted = ", ".join('"%s"' % c.replace('"', '""') for c in kept)
    for row in db.execute('SELECT %s FROM "%s" ORDER BY 1, 2' % (quoted, table.replace('"', '""'))):
        print(repr(row))
PY
}

status=0
for setting in "C.UTF-8 UTC" "de_DE.UTF-8 Europe/Berlin" "ar_EG.UTF-8 Asia/Kolkata"; do
    read -r locale zone <<< "$setting"
    for side in 5 6; do
        probe="probe$side"
        out="$work/$locale/qt$side"
        if ! env LC_ALL="$locale" TZ="$zone" QT_QPA_PLATFORM=offscreen "${!probe}" "$out"; then
            echo "== the Qt $side output probe failed under $locale, $zone"
            status=1
            continue
        fi
        journal_rows "$out/journal.sqlite" > "$out/journal-rows.txt"
        rm -rf "$out"/journal.sqlite*
    done
    if ! diff -r "$work/$locale/qt5" "$work/$locale/qt6"; then
        echo "== the Qt 5 and Qt 6 builds wrote different files under $locale, $zone"
        status=1
    fi
done
if [ "$status" -eq 0 ]; then
    echo "== the Qt 5 and Qt 6 builds wrote the same files"
fi
exit "$status"
