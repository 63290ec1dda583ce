#!/usr/bin/env bash
# Installs the Debian packages the reader needs: "build" to build it, "test" to build
# and test it, "run" to build it, fetch the data set and run it, "fuzz" for the fuzzers, "bench"
# for the benchmarks (ripgrep: the plain scan sici-bench-corpus measures the content search
# against; python3 for the sampling and comparison scripts; sqlcipher, the CLI
# scripts/compare-catalogues.sh dumps catalogues with; the fonts the windows and cards are
# measured with), "docs" to draw docs/layers.svg (scripts/draw-layers.sh), "tables" to derive the
# table of standard forms again (scripts/standard-forms.py). Runs apt only when a
# package is missing, so a second call costs nothing.
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev libsqlcipher-dev libopencc-dev
       libopencc-data nlohmann-json3-dev libbenchmark-dev qt6-translations-l10n)
case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  # file: cpack's Debian generator reads the programs' libraries with it. The fonts: the
  # tests measure text with the font the reader is run with, and the share card's Kai.
  # poppler-utils: the tests read the text and the fonts of the PDFs the reader writes.
  # libicu-dev: ICU's version, which names the converter a test hides GBK behind.
  # python3: the check that every file includes only what its library links.
  test) wanted=("${build[@]}" desktop-file-utils appstream dpkg-dev file fonts-noto-cjk
                fonts-lxgw-wenkai poppler-utils libicu-dev python3) ;;
  run) wanted=("${build[@]}" npm fonts-noto-cjk fonts-lxgw-wenkai) ;;
  fuzz) wanted=("${build[@]}" clang libclang-rt-14-dev) ;;
  bench) wanted=("${build[@]}" ripgrep python3 sqlcipher fonts-noto-cjk fonts-lxgw-wenkai) ;;
  docs) wanted=(graphviz) ;;
  tables) wanted=(python3 unicode-data) ;;
  *) echo "usage: $0 [build|test|run|fuzz|bench|docs|tables]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
# npm may come with a Node.js of its own instead of Debian's package.
if [[ " ${missing[*]} " == *" npm "* ]] && command -v npm >/dev/null; then
  missing=("${missing[@]/npm}")
fi
read -ra missing <<<"${missing[*]}"
[ ${#missing[@]} -eq 0 ] && exit 0

# As root apt runs directly; otherwise through sudo, which a minimal Debian may lack.
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "install-deps: these Debian packages are missing and there is no sudo; as root, run:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq ||
  { echo "install-deps: apt-get update failed: check the network and /etc/apt/sources.list, then run this again" >&2; exit 1; }
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
  { echo "install-deps: installing ${missing[*]} failed: see apt's message above" >&2; exit 1; }
