#!/bin/sh
# Draws docs/layers.svg from docs/layers.dot (Graphviz: apt-get install graphviz).
set -eu
cd "$(dirname "$0")/.."
command -v dot >/dev/null || { echo "draw-layers: dot not found; install graphviz" >&2; exit 1; }
dot -Tsvg docs/layers.dot -o docs/layers.svg
echo "draw-layers: docs/layers.svg written"
