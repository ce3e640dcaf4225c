# What both screenshot scripts begin with (sourced, with their arguments): the build and output
# folders, the tools checked, a temporary folder removed on exit with the program and Xvfb it started
# ($app_pid, $xvfb_pid), and a portable copy of the program there with cli() to fill its data folder.
#   source scripts/screenshots_setup.sh [build folder] [output folder]
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$root/docs/screenshots}"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done
[ -x "$build/tasks" ] && [ -x "$build/tasks-cli" ] || { echo "screenshots: build tasks and tasks-cli first" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A portable copy: the data folder is the copy's own folder.
cp "$build/tasks" "$build/tasks-cli" "$work/"
cli() { "$work/tasks-cli" --data "$work" "$@" >/dev/null; }
