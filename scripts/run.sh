#!/usr/bin/env bash
# Sets everything up on the first call (packages, release build of the reader and the
# builder, the chinese-poetry data set, the catalogue of every work of it, about 340,000) and
# starts the reader with the catalogue folder as its current directory. Later calls start it
# at once.
# --default: the smaller catalogue of 104,862 works instead, built once into data-default/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

folder=data
corpus=full
case "${1-}" in
  "") ;;
  --default) folder=data-default corpus=default ;;
  *) fail "unknown option '$1'; usage: scripts/run.sh [--default]" ;;
esac
[ $# -le 1 ] || fail "one option at most; usage: scripts/run.sh [--default]"

scripts/install-deps.sh run || fail "the Debian packages could not be installed (see above)"
if [ ! -x build/release/app/molan ] || [ ! -x build/release/tools/sici-build ] ||
   [ -n "$(find app base catalogue search service pinyin userdata view online desktop tools cmake CMakeLists.txt -newer build/release/app/molan -print -quit)" ]; then
  cmake --preset release >/dev/null || fail "configuring the build failed (see above)"
  # Only what is run: the reader and the catalogue builder, not the tests and benchmarks.
  cmake --build --preset release --target molan sici-build || fail "building the reader failed (see above)"
fi

version=2.0.1
cache=cache/chinese-poetry-$version
dist=$cache/package/dist
# The download is finished only when its marker is there; anything else is fetched again.
if [ ! -f "$cache/.complete" ]; then
  rm -rf "$cache" && mkdir -p "$cache"
  echo "run.sh: fetching the npm package chinese-poetry@$version (about 60 MB)..."
  if ! (cd "$cache" && npm pack --silent "chinese-poetry@$version" >npm.log 2>&1); then
    tail -n 3 "$cache/npm.log" >&2 || true
    rm -rf "$cache"
    fail "downloading chinese-poetry@$version from the npm registry failed: check the network, a proxy (npm config set proxy URL) or the registry (npm config get registry), then run this again"
  fi
  (cd "$cache" && tar xzf "chinese-poetry-$version.tgz" && rm "chinese-poetry-$version.tgz") ||
    { rm -rf "$cache"; fail "unpacking chinese-poetry-$version.tgz failed (disk full?); run this again"; }
  [ -d "$dist" ] || { rm -rf "$cache"; fail "the package chinese-poetry@$version has no dist/ folder"; }
  touch "$cache/.complete"
fi

# A catalogue older than the builder is made again, so a new builder's changes show.
if [ ! -f $folder/sici.idb ] || [ ! -f $folder/sici.dbf ] || [ ! -f $folder/readme.txt ] ||
   [ build/release/tools/sici-build -nt $folder/sici.idb ]; then
  if [ $corpus = full ]; then
    echo "run.sh: building every work of the data set into $folder/ (about half a minute)..."
  fi
  build/release/tools/sici-build "$dist" $folder --corpus $corpus ||
    fail "building the catalogue into $folder/ failed (see above)"
fi

cd $folder
exec "$root/build/release/app/molan"
