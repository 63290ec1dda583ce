#!/bin/sh
# Draws 40 ci of common tunes (seed 4404 unless one is given) from a catalogue and lists their
# departures from the pattern (sici-bench-cisample), then compares them with the judged list
# of that seed (judged.txt for 4404, judged-SEED.txt for another): a departure not judged
# yet, or one judged that is gone, is printed with + or -.
#   bench/cisample/draw.sh BUILD_DIR CATALOGUE_DIR [SEED]
set -eu
here=$(dirname "$0")
build=${1:?usage: draw.sh BUILD_DIR CATALOGUE_DIR [SEED]}
catalogue=${2:?usage: draw.sh BUILD_DIR CATALOGUE_DIR [SEED]}
seed=${3:-4404}
judged="$here/judged-$seed.txt"
[ "$seed" = 4404 ] && judged="$here/judged.txt"
out=$(mktemp)
trap 'rm -f "$out" "$out.drawn" "$out.judged"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench/sici-bench-cisample" "$catalogue" --seed "$seed" --count 40 >"$out"
cat "$out"
# The departures as "id line char character", drawn and judged.
grep '^    ' "$out" | sed -E 's/^ +([0-9]+) .* line ([0-9]+) char ([0-9]+): (.) .*/\1 \2 \3 \4/' | sort >"$out.drawn"
if [ -f "$judged" ]; then
    grep -v '^#' "$judged" | cut -f1-4 | tr '\t' ' ' | sort >"$out.judged"
else
    : >"$out.judged"
fi
echo "# against bench/cisample/$(basename "$judged") (+ drawn, not judged; - judged, no longer drawn):"
comm -3 "$out.drawn" "$out.judged" | sed -E 's/^\t/- /; t; s/^/+ /'
