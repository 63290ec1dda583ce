#!/usr/bin/env python3
"""Times two builds of sici-bench-actions on one catalogue folder, their runs interleaved, and
prints for each action the median over the runs of each run's median, before and after,
and the median of the pairs' ratios after/before, which the machine's drift from one run to
the next moves less (on a machine shared with other builds one run may swing by a third).

  scripts/compare-bench-actions.py BEFORE_BINARY AFTER_BINARY CATALOGUE_DIR [PAIRS [RUNS]]
"""
import os
import re
import statistics
import subprocess
import sys


def timings(text):
    out = {}
    for line in text.splitlines():
        row = re.match(r'\| (.+?) \| ([\d.]+) \(', line)
        if row:
            out[row.group(1)] = float(row.group(2))
            continue
        for m in re.finditer(r'([^:;]*?)median ([\d.]+) ms', line):
            out[(line[:40] + '…' + m.group(1)).strip()] = float(m.group(2))
    return out


def run(binary, catalogue, runs):
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    done = subprocess.run([binary, catalogue, str(runs)], env=env, capture_output=True,
                          text=True, check=True)
    return timings(done.stdout)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.strip())
    before, after, catalogue = sys.argv[1:4]
    pairs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 11
    sides = {before: {}, after: {}}
    for _ in range(pairs):
        for binary in (before, after):
            for action, ms in run(binary, catalogue, runs).items():
                sides[binary].setdefault(action, []).append(ms)
    worst = 0.0
    print('| action | before, ms | after, ms | after / before, median of the pairs |')
    print('|---|---|---|---|')
    for action, was in sides[before].items():
        now = sides[after].get(action, [])
        pairs_of = [b / a for a, b in zip(was, now) if a > 0]
        if not pairs_of:
            continue
        ratio = statistics.median(pairs_of)
        worst = max(worst, ratio)
        print(f'| {action} | {statistics.median(was):.2f} | {statistics.median(now):.2f} | '
              f'{ratio:.3f} |')
    print(f'slowest: {worst:.3f}')


main()
