#!/usr/bin/env bash
# Draws docs/window-maximized.png and docs/reading-by-clause.png from a catalogue folder
# (the fixture's by default), off screen with the machine's fonts (fonts-noto-cjk).
#   scripts/screenshots.sh [CATALOGUE_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset release --target sici-screenshots fixture_catalogue >/dev/null
catalogue="${1:-build/release/tests/fixture}"
QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/app/screen-1600x1000.json" \
  build/release/tests/sici-screenshots "$catalogue" docs
