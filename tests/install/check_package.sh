#!/bin/bash
# Builds the Debian package from an already built tree, unpacks it into a scratch root with
# dpkg -x and checks its layout, its desktop entry and its declared dependencies.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack"; }
deb="$(ls "$scratch"/out/*.deb)"
[ -f "$deb" ] || fail "no .deb made"
root="$scratch/root"
dpkg -x "$deb" "$root"

program="$root/opt/Tovana Software/Rizoz Manager/tasks"
[ -x "$program" ] || fail "program missing or not executable: $program"
nm "$program" | grep -c HandleExceptionX > /dev/null || fail "the symbol table is gone: crash reports could not name functions"
[ "$(readelf -S "$program" | grep -c debug_info || true)" = 0 ] || fail "debug information left in the package"
[ "$(readlink "$root/usr/bin/rizoz-manager")" = "/opt/Tovana Software/Rizoz Manager/tasks" ] || fail "/usr/bin link"
entry="$root/usr/share/applications/tovana-rizoz-manager.desktop"
[ -f "$entry" ] || fail "desktop entry missing"
grep -qx 'Exec="/opt/Tovana Software/Rizoz Manager/tasks"' "$entry" || fail "Exec line"
grep -qx 'Icon=tovana-rizoz-manager' "$entry" || fail "Icon line"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/tovana-rizoz-manager.svg" || fail "icon"
if command -v desktop-file-validate > /dev/null; then
    out="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
# Nothing but the program's own files: no data, no settings in the package.
extra="$(cd "$root" && find . -type f -o -type l | grep -v -e '^./opt/Tovana Software/Rizoz Manager/tasks$' \
    -e '^./usr/bin/rizoz-manager$' -e '^./usr/share/applications/tovana-rizoz-manager.desktop$' \
    -e '^./usr/share/icons/hicolor/scalable/apps/tovana-rizoz-manager.svg$' || true)"
[ -z "$extra" ] || fail "unexpected files: $extra"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6network6 libsqlite3-0 libc6 hicolor-icon-theme; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
echo "package layout ok: $(basename "$deb")"
