#!/usr/bin/env bash
# Brings translations/rizoz_*.ts up to date with the translatable texts in src/ (the same as
# `cmake --build build --target rizoz_lupdate`). New texts come in unfinished: translate them with
# Qt Linguist (linguist translations/rizoz_de.ts) or in the file, then run tests/i18n.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
lupdate="$(command -v lupdate-qt6 || command -v lupdate || echo /usr/lib/qt6/bin/lupdate)"
cd "$root"
"$lupdate" -silent -locations relative -no-ui-lines -extensions cpp,h src -ts translations/rizoz_*.ts
