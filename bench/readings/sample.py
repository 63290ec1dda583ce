#!/usr/bin/env python3
"""Draws the characters whose tones or readings are judged by hand, from the catalogue.

    bench/readings/sample.py tones MOLAN CATALOGUE_DIR [--count 200] [--seed 4401]
    bench/readings/sample.py polyphones MOLAN CATALOGUE_DIR [--count 100] [--seed 4402]

A work is drawn by its id (1 to the catalogue's last, with the seed given), read by
`molan --analyse`, and one Han character of its verse drawn from it: any character for
`tones`, a character with more than one reading in pinyin-pro's dictionary
(pinyin/data/pinyin-pro.txt) for `polyphones`. A work without such a character is passed
over. Each draw prints one line: the work, the line with its readings, the character, its
reading and its tone, so that the same seed draws the same characters after other changes
and the judgements (bench/readings/*.txt) can be diffed against a new run.
"""
import argparse
import json
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DICTIONARY = os.path.join(HERE, '..', '..', 'pinyin', 'data', 'pinyin-pro.txt')


def polyphonic_characters():
    chars = set()
    with open(DICTIONARY, encoding='utf-8') as f:
        for line in f:
            fields = line.rstrip('\n').split('\t')
            if len(fields) == 3 and fields[0] == 'c' and len(fields[2].split()) > 1:
                chars.add(fields[1])
    return chars


def analyse(molan, catalogue, work_id):
    run = subprocess.run([molan, '--analyse', str(work_id)], cwd=catalogue,
                         capture_output=True, text=True)
    if run.returncode != 0:
        return None
    return json.loads(run.stdout)


def last_id(molan, catalogue):
    # The ids run from 1 to the last without a gap; find the last by halving.
    low, high = 1, 1 << 22
    while low < high:
        mid = (low + high + 1) // 2
        if analyse(molan, catalogue, mid) is not None:
            low = mid
        else:
            high = mid - 1
    return low


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('what', choices=['tones', 'polyphones'])
    parser.add_argument('molan')
    parser.add_argument('catalogue')
    parser.add_argument('--count', type=int)
    parser.add_argument('--seed', type=int)
    args = parser.parse_args()
    count = args.count or (200 if args.what == 'tones' else 100)
    seed = args.seed if args.seed is not None else (4401 if args.what == 'tones' else 4402)
    molan = os.path.abspath(args.molan)
    wanted = polyphonic_characters() if args.what == 'polyphones' else None
    top = last_id(molan, args.catalogue)
    rng = random.Random(seed)
    print(f'# {args.what}: {count} drawn with seed {seed} from works 1..{top}')
    drawn = 0
    while drawn < count:
        work_id = rng.randint(1, top)
        work = analyse(molan, args.catalogue, work_id)
        if work is None:
            continue
        places = [(line, k) for line in work['lines'] for k, c in enumerate(line['chars'])
                  if wanted is None or c['char'] in wanted]
        if not places:
            continue
        line, k = rng.choice(places)
        c = line['chars'][k]
        readings = ' '.join(x['pinyin'] or '?' for x in line['chars'])
        tones = ''.join(x['tone'] or '？' for x in line['chars'])
        drawn += 1
        print(f"{drawn}\t{work_id}\t{work['title']}\t{work['author']}\t{work.get('form') or work.get('old_style_form') or ''}"
              f"\t{line['text']}\t{readings}\t{tones}\t{k + 1}\t{c['char']}\t{c['pinyin']}\t{c['tone'] or '？'}")
    return 0


if __name__ == '__main__':
    sys.exit(main())
