#!/usr/bin/env bash
# Runs a test program against a real Secret Service: a private D-Bus session with a
# throwaway, unlocked keyring under a temporary home, so no real keyring is ever touched.
# Fails when the daemons cannot be started: the test must not run without the service.
set -euo pipefail

for tool in dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || { echo "with-secret-service: $tool is missing" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# dbus-daemon complains about its file limit in containers; that line is noise.
exec dbus-run-session -- bash -c '
    printf "%s" "throwaway-$RANDOM$RANDOM" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"' with-secret-service "$@" 2> >(grep -v "Failed to set fd limit" >&2)
