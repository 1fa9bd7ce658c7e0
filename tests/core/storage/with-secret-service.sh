#!/usr/bin/env bash
# Runs a test program against a real Secret Service: a private D-Bus session with a
# throwaway, unlocked keyring under a temporary home, so no real keyring is ever touched.
# Fails when the daemons cannot be started: the test must not run without the service.
# Leaves nothing behind: the keyring daemon is stopped and the temporary home removed.
# WITH_SECRET_SERVICE_HOME names a home to use and keep instead, its keyring unlocked again by
# the next run (a program started again after a stop finds what it stored).
set -euo pipefail

for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || { echo "with-secret-service: $tool is missing" >&2; exit 1; }
done

if [[ -n "${WITH_SECRET_SERVICE_HOME:-}" ]]; then
    scratch=$WITH_SECRET_SERVICE_HOME
    mkdir -p "$scratch"
    export SECRET_SERVICE_PASSWORD=throwaway
else
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    export SECRET_SERVICE_PASSWORD="throwaway-$RANDOM$RANDOM"
fi
export HOME=$scratch
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# The daemon runs in the foreground as a child of the session's shell, so that shell knows
# its pid and stops it when the test ends, whatever the test's outcome.
# dbus-daemon complains about its file limit in containers; that line is noise.
status=0
dbus-run-session -- bash -c '
    printf "%s" "$SECRET_SERVICE_PASSWORD" \
        | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null &
    keyring=$!
    unset SECRET_SERVICE_PASSWORD
    trap "kill $keyring 2>/dev/null; wait $keyring 2>/dev/null || true" EXIT
    for _ in $(seq 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
               org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
               | grep -q "boolean true"; then
            "$@"
            exit
        fi
        kill -0 $keyring 2>/dev/null || break
        sleep 0.1
    done
    echo "with-secret-service: the keyring daemon did not start" >&2
    exit 1' with-secret-service "$@" 2> >(grep -v "Failed to set fd limit" >&2) || status=$?
exit "$status"
