#!/usr/bin/env bash
# Installs what the tests need, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the whole test suite through CTest on Qt's offscreen platform, then drives the whole
# window with random actions for SICI_SOAK_MINUTES (default 2) on the fixture catalogue:
# half the time under the sanitizers, half as a release build (of the soak alone), which
# holds the tight memory bounds. Each run draws a new seed and says it first;
# SICI_SOAK_SEED=S repeats a run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
minutes=${SICI_SOAK_MINUTES:-2}
if [ "$minutes" != 0 ]; then
  seed=${SICI_SOAK_SEED:-$((RANDOM * 32768 + RANDOM))}
  half=$(awk -v m="$minutes" 'BEGIN { print m / 2 }')
  echo "test.sh: sici-soak with seed $seed (SICI_SOAK_SEED=$seed scripts/test.sh repeats it)"
  soak() { # build, minutes
    echo "test.sh: sici-soak ($1 build) for $2 minutes on the fixture catalogue, seed $seed"
    QT_QPA_PLATFORM=offscreen "build/$1/tests/sici-soak" "build/$1/tests/fixture" --minutes "$2" \
      --seed "$seed" ||
      { echo "test.sh: sici-soak ($1 build) failed with seed $seed (see above; it says how to replay the run)" >&2
        exit 1; }
  }
  soak asan "$half"
  cmake --preset release >/dev/null
  cmake --build --preset release --target sici-soak fixture_catalogue
  soak release "$half"
fi
