#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree is not as clang-format (Debian 12's,
# version 14, with .clang-format) writes it. To format them: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-format >/dev/null ||
      { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends clang-format >/dev/null; } ||
      { echo "check-format: installing clang-format failed: check the network and apt's sources" >&2; exit 1; }
  else
    echo "check-format: clang-format is missing; install it: sudo apt-get install clang-format" >&2
    exit 1
  fi
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/check-format.$$; then
  grep -o '^[^:]*:' /tmp/check-format.$$ | sort -u | sed 's/:$//; s/^/check-format: not formatted: /' >&2
  rm -f /tmp/check-format.$$
  echo "check-format: run clang-format -i on the files above" >&2
  exit 1
fi
rm -f /tmp/check-format.$$
echo "check-format: ${#files[@]} files formatted"
