#!/usr/bin/env python3
"""The 100 pattern marks drawn poem by poem, with the judgement each got by hand.

    sici-bench-marks CATALOGUE_DIR --sample 100 --seed 4444 | bench/marks/judge.py

Reads the draw on standard input and prints it as bench/marks/judged-4444.tsv lists it: one
mark a line (number, work, poem, line, character, rule, right or wrong, and why, by the rhyme
book 平水韵 for the sense of the line and the readings school editions print). A mark the
list does not hold (the reader changed since it was judged) is printed "not judged", to be
judged and added; the count of right ones is printed last.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
judged = {}
with open(os.path.join(HERE, "judged-4444.tsv"), encoding="utf-8") as f:
    for row in f:
        n, work, poem, line, char, rule, verdict, why = row.rstrip("\n").split("\t")
        judged[(work, line, char, rule)] = (verdict, why)

right = total = 0
for text in sys.stdin:
    m = re.match(r"\s*(\d+)\. (\d+) (.*?)（(.*?)）.* · (line \d+): mark on (.) \((.*?)\)", text)
    if not m:
        continue
    n, work, title, poet, line, char, rule = m.groups()
    verdict, why = judged.get((work, line, char, rule), ("not judged", ""))
    total += 1
    right += verdict == "right"
    print(f"{n}\t{work}\t{title}（{poet}）\t{line}\t{char}\t{rule}\t{verdict}\t{why}")
print(f"{right} of {total} right")
