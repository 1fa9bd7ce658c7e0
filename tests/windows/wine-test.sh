#!/usr/bin/env bash
# Runs one Windows test program under Wine and prints its log: Qt Test's own output does not
# reach a pipe there, so it writes to a file that is printed once the program ends.
set -uo pipefail
program=$1
shift
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
# The machine's fonts without the one that Qt under Wine cannot lay text out with.
if [[ -z "${FONTCONFIG_FILE:-}" ]]; then
    FONTCONFIG_FILE=$("$(dirname "$0")/../../scripts/wine-fontconfig" "${TMPDIR:-/tmp}/luneth-wine-fonts")
    export FONTCONFIG_FILE
fi
wine "$program" -o "Z:$log,txt" "$@"
status=$?
cat "$log"
exit "$status"
