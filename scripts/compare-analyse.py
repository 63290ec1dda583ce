#!/usr/bin/env python3
"""Compares what two builds of molan print for `--analyse` of the same works, byte for byte:
301 works drawn with a fixed seed (43) from the ids of the catalogue in the current folder
(1 to the count given), and 白居易's 长恨歌 of the default catalogue (90465). Says how many
differ and shows the first three.

usage: (cd CATALOGUE_DIR && scripts/compare-analyse.py MOLAN_BEFORE MOLAN_AFTER [WORKS])"""
import random
import subprocess
import sys

before, after = sys.argv[1], sys.argv[2]
works = int(sys.argv[3]) if len(sys.argv) > 3 else 104862
random.seed(43)
ids = random.sample(range(1, works + 1), 300) + [90465]
differ = 0
for work in ids:
    a = subprocess.run([before, '--analyse', str(work)], capture_output=True)
    b = subprocess.run([after, '--analyse', str(work)], capture_output=True)
    if a.stdout != b.stdout or a.returncode != b.returncode:
        differ += 1
        if differ <= 3:
            print('work', work, 'differs:', a.stdout[:300], b.stdout[:300])
print('compared', len(ids), 'works;', differ, 'differ')
sys.exit(1 if differ else 0)
