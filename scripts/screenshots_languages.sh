#!/usr/bin/env bash
# Screenshots of the translated window under a private Xvfb display, into docs/screenshots/ (the
# README's Translations section shows them): the task page and the statistics page in German
# (*-de.png) and in Arabic (*-ar.png: no Arabic translation yet, but the locale mirrors the layout).
# Same needs as scripts/screenshots.sh: build/tasks, build/tasks-cli, Xvfb, xdotool, ImageMagick.
#   scripts/screenshots_languages.sh [build folder] [output folder]
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/screenshots_setup.sh" "$@"
cli add --category Work "Write the quarterly report"
cli add --category Home "Water the plants"
cli add --category Garden "Cut the hedge before the rain"
cli done 2

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$out"

# take LANG_CODE LOCALE: the task page and the statistics page with the desktop in that language.
take() {
    (cd "$work" && LANGUAGE="$1" LC_ALL="$2" LANG="$2" exec ./tasks nomutex noinstall) >/dev/null 2>&1 &
    app_pid=$!
    window="$(xdotool search --sync --onlyvisible --name "Rizoz Manager" | head -1)"
    xdotool windowmove "$window" 0 0 windowsize "$window" 1280 900
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key --window "$window" ctrl+q
    sleep 1
    import -window root "$out/tasks-$1.png"
    # The statistics page: the fourth page button; in a mirrored window it is counted from the right.
    local x=229
    [ "$1" = ar ] && x=$((1280 - 229))
    xdotool mousemove --window "$window" "$x" 33 click 1
    xdotool mousemove 640 890
    sleep 1
    import -window root "$out/statistics-$1.png"
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    echo "$out/tasks-$1.png $out/statistics-$1.png"
}

take de de_DE.UTF-8
take ar ar_EG.UTF-8
