#!/usr/bin/env bash
# Starts a Windows program under Wine as a desktop of its own would: in a Wine prefix inside
# $HOME, made on the first start from the prefix LUNETH_WINE_TEMPLATE (booted once by
# scripts/windows-test) and kept for the next start, so what the program stored (its
# credentials, registry and files) is there again. Used as LUNETH_POS_COMMAND:
#   LUNETH_POS_COMMAND="tests/acceptance/under-wine.sh /path/luneth-pos.exe"
set -euo pipefail
template=${LUNETH_WINE_TEMPLATE:?"under-wine: LUNETH_WINE_TEMPLATE names no booted prefix"}
export WINEPREFIX="$HOME/wine-prefix"
if [[ ! -d "$WINEPREFIX" ]]; then
    # Wine's own files are shared with the template (hard links, never written in place); the
    # registry hives and the other files at the top, which Wine rewrites, are copied.
    cp -al "$template" "$WINEPREFIX.part"
    find "$template" -maxdepth 1 -type f -exec cp --remove-destination {} "$WINEPREFIX.part/" \;
    mv "$WINEPREFIX.part" "$WINEPREFIX"
fi
# No Mono or Gecko installer dialogs; Wine's own messages stay out of the program's output.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"
# The fonts Wine lists as the system's (scripts/windows-test leaves out one no Windows has).
if [[ -n "${LUNETH_WINE_FONTCONFIG:-}" ]]; then
    export FONTCONFIG_FILE="$LUNETH_WINE_FONTCONFIG"
fi
exec wine "$@"
