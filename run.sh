#!/usr/bin/env bash
# Builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. To start the program on a virtual screen run:"
    echo "    xvfb-run -a -s '-screen 0 1280x800x24' build/tasks"
    exit 1
fi
exec build/tasks "$@"
