#!/usr/bin/env bash
# Builds a two-module project with our module function, then adds a header-only Q_OBJECT class that
# an existing source starts to use, and builds the same folder again: it must link without deleting
# the build folder first.
set -euo pipefail
module_cmake="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/lib/ui"
cp "$module_cmake" "$work/RizozModule.cmake"
cat >"$work/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(newheader CXX)
set(CMAKE_AUTOMOC ON)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
add_library(rizoz_settings INTERFACE)
include(RizozModule.cmake)
add_subdirectory(src/lib)
add_executable(app main.cpp)
target_link_libraries(app rizoz_lib_ui)
CM
echo 'rizoz_module(lib)' >"$work/src/lib/CMakeLists.txt"
echo 'int core() { return 0; }' >"$work/src/lib/core.cpp"
echo 'int ui() { return 0; }' >"$work/src/lib/ui/ui.cpp"
echo 'int ui(); int main() { return ui(); }' >"$work/main.cpp"
cmake -S "$work" -B "$work/build" -G Ninja >/dev/null
cmake --build "$work/build" >/dev/null

cat >"$work/src/lib/ui/added.h" <<'H'
#pragma once
#include <QObject>

class Added : public QObject
{
    Q_OBJECT
signals:
    void changed();
};
H
cat >"$work/main.cpp" <<'M'
#include "src/lib/ui/added.h"
int ui();
int main()
{
    Added added;
    emit added.changed();
    return ui();
}
M
if ! cmake --build "$work/build" >"$work/second.log" 2>&1; then
    tail -n 20 "$work/second.log"
    echo "the second build of the same folder failed after a Q_OBJECT header was added"
    exit 1
fi
echo "ok: the added header got its moc code in the existing build folder"
