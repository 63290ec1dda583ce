#!/usr/bin/env python3
"""Writes the tune patterns the reader loads (pinyin/data/cipu.txt) from the tables of
钦定词谱 and 唐宋词格律 (tunes.json, qinding.jsonl, longyusheng.jsonl, converted from the
repository hulbji/couyun 2.0.0, MIT licence: pinyin/data/LICENSE.cipu).

    python3 scripts/cipu-tables.py CIPU_DIR [DIST_DIR] > pinyin/data/cipu.txt

DIST_DIR, where given, is the chinese-poetry data set's dist/: its ci name their tune as
"A・B" where A is another name of B; such other names of a tune the books hold, given
unanimously at least twice, are kept as aliases (百字令・念奴娇).
"""
import collections
import glob
import json
import os
import re
import sys

PUNCTUATION = "，。、？！"
BOOKS = (("qinding.jsonl", "Q"), ("longyusheng.jsonl", "L"))


def fail(message):
    sys.exit("cipu-tables: " + message)


def cuts_of(example, length, where):
    """One mark per character of the example: the punctuation after it, or '-'."""
    marks = []
    for ch in example:
        if ch in PUNCTUATION:
            if not marks or marks[-1] != "-":
                fail(f"{where}: punctuation without a character before it")
            marks[-1] = {"，": ",", "、": "d"}.get(ch, ".")
        elif not ch.isspace():
            marks.append("-")
    if len(marks) != length:
        fail(f"{where}: the example has {len(marks)} characters, the pattern {length}")
    return "".join(marks)


def aliases_from(dist, names):
    seen = collections.defaultdict(collections.Counter)
    for path in glob.glob(os.path.join(dist, "songci", "ci.song.*.json")):
        with open(path, encoding="utf-8") as f:
            for work in json.load(f):
                parts = re.split("[・·]", work.get("rhythmic", ""))
                if len(parts) != 2:
                    continue
                a, b = parts
                for alias, tune in ((a, b), (b, a)):
                    if tune in names and alias not in names and re.fullmatch(r"[\u4e00-\u9fff]{3,}", alias):
                        seen[alias][names[tune]] += 1
    kept = {}
    for alias, tunes in seen.items():
        if len(tunes) == 1 and alias not in ("自度曲", "失调名"):
            tune, count = tunes.most_common(1)[0]
            if count >= 2:
                kept[alias] = tune
    return kept


def main():
    if len(sys.argv) not in (2, 3):
        fail("usage: cipu-tables.py CIPU_DIR [DIST_DIR]")
    cipu = sys.argv[1]
    with open(os.path.join(cipu, "tunes.json"), encoding="utf-8") as f:
        tunes = json.load(f)
    names = {}
    for tune in tunes:
        for name in tune["names"]:
            names.setdefault(name, tune["id"])
    out = [
        "# The tunes of ci and their patterns in 钦定词谱 (Q) and 唐宋词格律 (L), from the tables",
        "# of hulbji/couyun 2.0.0 (MIT licence, pinyin/data/LICENSE.cipu), written by",
        "# scripts/cipu-tables.py. Tab-separated:",
        "# T id kind names(、) pinyin(space): a tune, its usual name first",
        "# A name id: another name the data set's ci give the tune (A・B)",
        "# P id book signs cuts rhymes example: a pattern, one sign per character (平 仄 中);",
        "#   cuts one mark per character ('-' none, ',' 句, 'd' 读, '.' 。), the rhyme sets",
        "#   (positions from 0, ',' inside a set, ';' between sets, '*' after a position that",
        "#   rhymes in the other tone, 叶), the book's example",
    ]
    for tune in tunes:
        out.append("\t".join(["T", str(tune["id"]), tune["kind"], "、".join(tune["names"]),
                              " ".join(tune["pinyin"])]))
    if len(sys.argv) == 3:
        for alias, tune in sorted(aliases_from(sys.argv[2], names).items()):
            out.append("\t".join(["A", alias, str(tune)]))
    for file, book in BOOKS:
        with open(os.path.join(cipu, file), encoding="utf-8") as f:
            for line in f:
                entry = json.loads(line)
                for k, p in enumerate(entry["formats"]):
                    where = f"{file} tune {entry['id']} pattern {k}"
                    signs = p["pattern"]
                    if not signs or set(signs) - set("平仄中"):
                        fail(f"{where}: signs other than 平 仄 中")
                    # A negative position rhymes in the other tone (叶): kept with a '*'. The
                    # sets in the order their first rhymes come.
                    sets = sorted((sorted(v, key=abs) for v in p["rhyme_sets"].values() if v),
                                  key=lambda s: abs(s[0]))
                    union = sorted(abs(x) for s in sets for x in s)
                    if union != sorted(p["rhyme_positions"]) or (union and union[-1] >= len(signs)):
                        fail(f"{where}: rhyme sets do not match the rhyme positions")
                    # One example writes the bopomofo ㄠ for 幺 (六幺, the tune).
                    example = re.sub(r"\s", "", p["example"]).replace("ㄠ", "幺")
                    cuts = cuts_of(example, len(signs), where)
                    rhymes = ";".join(",".join(f"{-x}*" if x < 0 else str(x) for x in s) for s in sets)
                    out.append("\t".join(["P", str(entry["id"]), book, signs, cuts, rhymes, example]))
    sys.stdout.write("\n".join(out) + "\n")


main()
