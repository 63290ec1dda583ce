#!/usr/bin/env python3
"""The 100 pattern marks drawn poem by poem, with the judgement each got by hand.

    sici-bench-marks CATALOGUE_DIR --sample 100 --seed 4444 | bench/marks/judge.py [SEED]

Reads the draw on standard input and prints it as bench/marks/judged-SEED.tsv lists it: one
mark a line (number, work, poem, line, character, rule, right or wrong, and why, by the rhyme
book 平水韵 for the sense of the line and the readings school editions print). SEED is the
draw's own (its header names it) unless given. A mark the list does not hold (the reader
changed since it was judged) is printed "not judged", to be judged and added; the count of
right ones is printed last.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
draw = sys.stdin.read().splitlines()
seed = sys.argv[1] if len(sys.argv) > 1 else None
if seed is None:
    for text in draw:
        m = re.search(r"\(seed (\d+)\)", text)
        if m:
            seed = m.group(1)
            break
judged = {}
listed = os.path.join(HERE, f"judged-{seed or 4444}.tsv")
if os.path.exists(listed):
    with open(listed, encoding="utf-8") as f:
        for row in f:
            n, work, poem, line, char, rule, verdict, why = row.rstrip("\n").split("\t")
            judged[(work, line, char, rule)] = (verdict, why)

right = total = 0
for text in draw:
    m = re.match(r"\s*(\d+)\. (\d+) (.*?)（(.*?)）.* · (line \d+): mark on (.) \((.*?)\)", text)
    if not m:
        continue
    n, work, title, poet, line, char, rule = m.groups()
    verdict, why = judged.get((work, line, char, rule), ("not judged", ""))
    total += 1
    right += verdict == "right"
    print(f"{n}\t{work}\t{title}（{poet}）\t{line}\t{char}\t{rule}\t{verdict}\t{why}")
print(f"{right} of {total} right")
