#!/bin/bash
# Builds the Debian package from an already built tree, unpacks it into a scratch root with
# dpkg -x and checks its layout, its desktop entry, its manual pages and metadata, its declared
# dependencies, the hardening of its programs, and what lintian (when installed) and appstreamcli
# say about it.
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

folder="$root/opt/Tovana Software/Rizoz Manager"
program="$folder/tasks"
cli="$root/usr/bin/rizoz-tasks"
doc="$root/usr/share/doc/tovana-rizoz-manager"
metainfo="$root/usr/share/metainfo/invalid.tovana.RizozManager.metainfo.xml"
[ -x "$program" ] || fail "program missing or not executable: $program"
[ -x "$cli" ] || fail "command-line front end missing or not executable: $cli"
nm "$program" | grep -c HandleExceptionX > /dev/null || fail "the symbol table is gone: crash reports could not name functions"
for elf in "$program" "$cli"; do
    [ "$(readelf -S "$elf" | grep -c debug_info || true)" = 0 ] || fail "debug information left in $elf"
    # Hardened: position-independent, relocations read-only and bound at start, checked functions.
    # (grep reads the whole text: an early exit would fail the pipe under pipefail.)
    grep -q 'Type: *DYN' <<< "$(readelf -h "$elf")" || fail "not position-independent: $elf"
    grep -q GNU_RELRO <<< "$(readelf -l "$elf")" || fail "no RELRO: $elf"
    grep -q 'BIND_NOW\|FLAGS.*NOW' <<< "$(readelf -d "$elf")" || fail "not bound at start (-z now): $elf"
    grep -q '__[a-z_]*_chk@' <<< "$(readelf --dyn-syms -W "$elf")" || fail "no fortified functions: $elf"
done
grep -q '^Usage:' <<< "$("$cli" --help)" || fail "rizoz-tasks --help"
# The command line starts in a few milliseconds because it loads no GUI, network or desktop bus library
# (a meta-object compiled with the module's others once pulled the bus library in).
needed="$(readelf -d "$cli")"
for lib in libQt6Gui libQt6Widgets libQt6Network libQt6DBus; do
    ! grep -q "NEEDED.*$lib" <<< "$needed" || fail "rizoz-tasks needs $lib"
done
[ "$(readlink "$root/usr/bin/rizoz-manager")" = "/opt/Tovana Software/Rizoz Manager/tasks" ] || fail "/usr/bin link"
# The marker that makes the program leave updates and removal to the package manager.
[ "$(cat "$program.package")" = tovana-rizoz-manager ] || fail "package marker beside the program"
entry="$root/usr/share/applications/tovana-rizoz-manager.desktop"
[ -f "$entry" ] || fail "desktop entry missing"
grep -qx 'Exec="/opt/Tovana Software/Rizoz Manager/tasks"' "$entry" || fail "Exec line"
grep -qx 'Icon=tovana-rizoz-manager' "$entry" || fail "Icon line"
grep -q '^Keywords=.' "$entry" || fail "Keywords line"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/tovana-rizoz-manager.svg" || fail "icon"
if command -v desktop-file-validate > /dev/null; then
    out="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" || fail "copyright"
grep -q "^tovana-rizoz-manager ($(dpkg-deb -f "$deb" Version))" <<< "$(zcat "$doc/changelog.gz")" || fail "changelog"
for page in rizoz-manager rizoz-tasks; do
    grep -q "^$page \\\\- " <<< "$(zcat "$root/usr/share/man/man1/$page.1.gz")" || fail "manual page of $page"
done
grep -q 'import FILE' <<< "$(zcat "$root/usr/share/man/man1/rizoz-tasks.1.gz")" || fail "rizoz-tasks page lacks the commands"
grep -q '<launchable type="desktop-id">tovana-rizoz-manager.desktop</launchable>' "$metainfo" || fail "metainfo"
grep -q '^dir-or-file-in-opt\|^tovana-rizoz-manager: dir-or-file-in-opt' "$root/usr/share/lintian/overrides/tovana-rizoz-manager" ||
    fail "lintian override for /opt"
# tasks-cli hands "sync" to this program (the network and secret store libraries live there only).
[ -x "$folder/tasks-cli-sync" ] || fail "tasks-cli-sync missing"
# Nothing but the program's own files: no data, no settings in the package.
extra="$(cd "$root" && find . -type f -o -type l | grep -v -e '^./opt/Tovana Software/Rizoz Manager/tasks$' \
    -e '^./opt/Tovana Software/Rizoz Manager/tasks.package$' \
    -e '^./opt/Tovana Software/Rizoz Manager/tasks-cli-sync$' \
    -e '^./usr/bin/rizoz-manager$' -e '^./usr/bin/rizoz-tasks$' \
    -e '^./usr/share/applications/tovana-rizoz-manager.desktop$' \
    -e '^./usr/share/icons/hicolor/scalable/apps/tovana-rizoz-manager.svg$' \
    -e '^./usr/share/doc/tovana-rizoz-manager/copyright$' -e '^./usr/share/doc/tovana-rizoz-manager/changelog.gz$' \
    -e '^./usr/share/man/man1/rizoz-manager.1.gz$' -e '^./usr/share/man/man1/rizoz-tasks.1.gz$' \
    -e '^./usr/share/metainfo/invalid.tovana.RizozManager.metainfo.xml$' \
    -e '^./usr/share/lintian/overrides/tovana-rizoz-manager$' || true)"
[ -z "$extra" ] || fail "unexpected files: $extra"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6network6 libsqlite3-0 libc6 hicolor-icon-theme; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
description="$(dpkg-deb -f "$deb" Description)"
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "no extended description: $description"

command -v appstreamcli > /dev/null || fail "appstreamcli is missing (package appstream)"
out="$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1)" || fail "appstreamcli validate: $out"

# Every tag lintian shows (errors, warnings, and the informational ones about hardening) fails the
# test, except the pedantic ones listed here with the reason they stay.
if command -v lintian > /dev/null; then
    lintian --pedantic -I -E --tag-display-limit 0 "$deb" > "$scratch/lintian.log" 2>&1 || true
    tags="$(grep -E '^[EWIPX]: ' "$scratch/lintian.log" || true)"
    [ -z "$tags" ] || fail "lintian: $tags"
    grep -q '^O: tovana-rizoz-manager: dir-or-file-in-opt' <<< "$(lintian --show-overrides "$deb" 2>&1)" ||
        fail "lintian no longer sees the program below /opt: the override is stale"
    echo "lintian --pedantic: clean (with the /opt and symbol-table overrides)"
else
    echo "lintian not installed: its check skipped"
fi
echo "package layout ok: $(basename "$deb")"
