#!/bin/sh
# Draws the 40 ci of common tunes (seed 4404) from a catalogue and lists their departures
# from the pattern (sici-bench-cisample), then compares them with the judged list: a
# departure not judged yet, or one judged that is gone, is printed with + or -.
#   bench/cisample/draw.sh BUILD_DIR CATALOGUE_DIR
set -eu
here=$(dirname "$0")
build=${1:?usage: draw.sh BUILD_DIR CATALOGUE_DIR}
catalogue=${2:?usage: draw.sh BUILD_DIR CATALOGUE_DIR}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench/sici-bench-cisample" "$catalogue" --seed 4404 --count 40 >"$out"
cat "$out"
# The departures as "id line char character", drawn and judged.
grep '^    ' "$out" | sed -E 's/^ +([0-9]+) .* line ([0-9]+) char ([0-9]+): (.) .*/\1 \2 \3 \4/' | sort >"$out.drawn"
grep -v '^#' "$here/judged.txt" | cut -f1-4 | tr '\t' ' ' | sort >"$out.judged"
echo "# against bench/cisample/judged.txt (+ drawn, not judged; - judged, no longer drawn):"
comm -3 "$out.drawn" "$out.judged" | sed -E 's/^\t/- /; t; s/^/+ /'
rm -f "$out.drawn" "$out.judged"
