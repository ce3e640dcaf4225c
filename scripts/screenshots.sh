#!/usr/bin/env bash
# Makes a screenshot of every page of the program under a private Xvfb display, into
# docs/screenshots/ (the README shows them): once in the light palette, and once more (the files
# named *-dark.png) with the program's dark palette (RIZOZ_COLOR_SCHEME=dark). Needs a built tree (build/tasks, build/tasks-cli),
# Xvfb, xdotool and ImageMagick's `import`:
#   apt-get install -y --no-install-recommends xvfb xdotool imagemagick
# The program runs portable from a temporary folder with a few sample tasks; nothing of the
# user's own data is read or written.
#   scripts/screenshots.sh [build folder] [output folder]
# SHOTS="tasks-due edit-dates" takes only the pictures named (in both palettes; the rest are left as
# they are).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/screenshots_setup.sh" "$@"
cli add --category Work "Write the quarterly report"
cli add --category Work "Call the bank about the card"
cli add --category Home "Water the plants"
cli add --category Home "Fix the kitchen tap — the washer is worn and it drips all night long"
cli add --category Garden "Cut the hedge before the rain"
cli done 3
# Dates, counted from the day the pictures are taken: one task overdue, one due soon with a reminder,
# one repeating.
cli edit 2 --due yesterday
cli edit 1 --due "+2d 17:00" --remind "+2d 9:00"
cli edit 5 --due "+6d" --repeat weekly
printf '\xef\xbb\xbfShopping: bread, milk, apples\r\nIdeas for the weekend' >"$work/draftpad.txt"

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
# The pictures come from that X server, whatever platform the caller's environment names (test.sh
# runs the tests offscreen).
export QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$out"

window=""
start_app() {
    (cd "$work" && exec ./tasks nomutex noinstall "$@") >/dev/null 2>&1 &
    app_pid=$!
    window="$(xdotool search --sync --onlyvisible --name "Rizoz Manager" | head -1)"
    xdotool windowmove "$window" 0 0 windowsize "$window" 1280 900
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
}
stop_app() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}
shot() {
    if [ -n "${SHOTS:-}" ] && [[ " $SHOTS " != *" $1 "* ]]; then
        return
    fi
    sleep 1
    import -window root "$out/$1$suffix.png"
    echo "$out/$1$suffix.png"
}
key() { xdotool key --window "$window" "$@"; }

# One set of screenshots; suffix names the set ("" light, "-dark").
take_set() {
    start_app
    key ctrl+q
    shot tasks
    # The Due column: overdue in red and bold; then the edit panel (F2) of the task with a reminder.
    shot tasks-due
    key ctrl+period ctrl+period End
    key F2
    shot edit-dates
    key Escape
    # Status "Both": finished tasks struck through.
    key ctrl+period Tab b
    shot tasks-both
    key Tab
    key ctrl+w
    shot draftpad
    key ctrl+e
    shot notes
    key ctrl+q
    key ctrl+shift+f
    xdotool type --delay 20 "the"
    key Return
    shot search
    key ctrl+shift+f ctrl+a
    xdotool type --delay 20 "zebra"
    key Return
    shot search-nothing
    # Statistics has no shortcut: its button is the fourth of the page buttons, under the menu bar.
    key ctrl+shift+f ctrl+a BackSpace ctrl+shift+BackSpace ctrl+q
    xdotool mousemove --window "$window" 229 33 click 1
    shot statistics
    # The pointer leaves the page buttons (it would show one of them lit).
    xdotool mousemove 1270 890
    # The options panel: Options → General, over the task page.
    key ctrl+q
    key alt+o Return
    shot settings
    key Escape
    key ctrl+q
    key F1
    shot about
    key Return
    key F1 Escape
    stop_app
    # The quick capture window ("New task..."), as the tray or `tasks newtask` opens it.
    start_app newtask
    capture="$(xdotool search --sync --onlyvisible --name "New task" | head -1)"
    xdotool windowmove "$capture" 380 300
    xdotool windowfocus --sync "$capture"
    xdotool type --delay 20 "Buy stamps"
    shot capture
    stop_app
}

suffix="" take_set
export RIZOZ_COLOR_SCHEME=dark
suffix="-dark" take_set
