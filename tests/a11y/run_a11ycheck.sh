#!/usr/bin/env bash
# Runs a11ycheck.py on a built tree inside a private D-Bus session (the accessibility bus comes with
# it), or skips with exit code 77 when a tool it needs is missing:
#   apt-get install -y --no-install-recommends python3-pyatspi at-spi2-core xvfb xdotool dbus-daemon
#   tests/a11y/run_a11ycheck.sh [build folder] [a11ycheck.py options]
set -uo pipefail
here="$(cd "${BASH_SOURCE[0]%/*}" && pwd)"
build="${1:-$here/../../build}"
shift || true

# Debian's python3-pyatspi is made for the system's Python.
python=/usr/bin/python3
[ -x "$python" ] || python="$(command -v python3 || true)"
missing=()
for tool in Xvfb xdotool dbus-run-session; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ -z "$python" ] || ! "$python" -c 'import importlib.util, sys; sys.exit(importlib.util.find_spec("pyatspi") is None)'; then
    missing+=(python3-pyatspi)
fi
if [ ! -x /usr/libexec/at-spi-bus-launcher ] && [ ! -x /usr/lib/at-spi2-core/at-spi-bus-launcher ]; then
    missing+=(at-spi2-core)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "a11ycheck skipped: ${missing[*]} missing (see the head of $0)"
    exit 77
fi
if [ ! -x "$build/tasks" ] || [ ! -x "$build/tasks-cli" ]; then
    echo "a11ycheck: build tasks and tasks-cli first ($build)" >&2
    exit 2
fi
# The session's accessibility bus puts its socket in the runtime folder: a folder of its own keeps
# two checks run side by side off each other's bus.
runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR="$runtime" dbus-run-session -- "$python" "$here/a11ycheck.py" "$build" "$@"
