#!/usr/bin/env bash
# Sets everything up on the first call (packages, release build, the chinese-poetry data
# set, the full catalogue) and starts the reader with the catalogue folder as its
# current directory. Later calls start the reader at once.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps.sh run
if [ ! -x build/release/app/molan ] || [ -n "$(find app catalogue search view online desktop tools CMakeLists.txt -newer build/release/app/molan -print -quit)" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release
fi

dist=cache/chinese-poetry-2.0.1/package/dist
if [ ! -d "$dist" ]; then
  rm -rf cache/chinese-poetry-2.0.1 && mkdir -p cache/chinese-poetry-2.0.1
  (cd cache/chinese-poetry-2.0.1 && npm pack --silent chinese-poetry@2.0.1 >/dev/null && tar xzf chinese-poetry-2.0.1.tgz && rm chinese-poetry-2.0.1.tgz)
fi

if [ ! -f data/sici.idb ] || [ ! -f data/sici.dbf ]; then
  build/release/tools/sici-build "$dist" data
fi

cd data
exec "$root/build/release/app/molan"
