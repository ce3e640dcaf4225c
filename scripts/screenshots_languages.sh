#!/usr/bin/env bash
# Screenshots of the translated window under a private Xvfb display, into docs/screenshots/ (the
# README's Translations section shows them): every page, the options panel and the quick capture window
# in German (*-de.png) and in Arabic (*-ar.png: no Arabic translation yet, but the locale mirrors the
# layout).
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

key() { xdotool key --window "$window" "$@"; }
shot() {
    sleep 1
    import -window root "$out/$1-$lang.png"
    echo "$out/$1-$lang.png"
}

# take LANG_CODE LOCALE CAPTURE_TITLE: every page, the options panel and the quick capture window with the
# desktop in that language. The pages are reached by their keys, which work the same in a mirrored window.
take() {
    lang="$1"
    (cd "$work" && LANGUAGE="$1" LC_ALL="$2" LANG="$2" exec ./tasks nomutex noinstall) >/dev/null 2>&1 &
    app_pid=$!
    window="$(xdotool search --sync --onlyvisible --name "Rizoz Manager" | head -1)"
    xdotool windowmove "$window" 0 0 windowsize "$window" 1280 900
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    # The pointer stays off the page buttons (it would show one of them lit).
    xdotool mousemove 640 890
    key ctrl+q
    shot tasks
    key ctrl+w
    shot draftpad
    key ctrl+e
    shot notes
    key ctrl+shift+s
    shot statistics
    key ctrl+shift+d
    shot maintenance
    # The options panel: Options → General, over the task page.
    key ctrl+q
    key alt+o Return
    shot settings
    key Escape
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    # The quick capture window ("New task..."), as the tray or `tasks newtask` opens it.
    (cd "$work" && LANGUAGE="$1" LC_ALL="$2" LANG="$2" exec ./tasks nomutex noinstall newtask) >/dev/null 2>&1 &
    app_pid=$!
    local capture
    capture="$(xdotool search --sync --onlyvisible --name "$3" | head -1)"
    xdotool windowmove "$capture" 380 300
    xdotool windowfocus --sync "$capture"
    shot capture
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

take de de_DE.UTF-8 "Neue Aufgabe"
# No Arabic translation: the capture window keeps its English title.
take ar ar_EG.UTF-8 "New task"
