#!/usr/bin/env bash
# Installs what the tests need, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the whole test suite through CTest on Qt's offscreen platform, then drives the whole
# window with random actions for SICI_SOAK_MINUTES (default 2) on the fixture catalogue,
# from the seed SICI_SOAK_SEED (default 1, so that a run can be repeated).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan
minutes=${SICI_SOAK_MINUTES:-2}
if [ "$minutes" != 0 ]; then
  echo "test.sh: sici-soak for $minutes minutes on the fixture catalogue"
  QT_QPA_PLATFORM=offscreen build/asan/tests/sici-soak build/asan/tests/fixture --minutes "$minutes" \
    --seed "${SICI_SOAK_SEED:-1}" ||
    { echo "test.sh: sici-soak failed (see above; it says how to replay the run)" >&2; exit 1; }
fi
