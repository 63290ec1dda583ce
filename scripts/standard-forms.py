#!/usr/bin/env python3
"""Writes the table of standard forms the builder and the search boxes share
(base/data/standardforms.inc) from Unihan, as Debian's unicode-data ships it (Unicode
licence: base/data/LICENSE.unihan).

    python3 scripts/standard-forms.py [/usr/share/unicode] > base/data/standardforms.inc

(scripts/install-deps.sh tables installs Debian's unicode-data, /usr/share/unicode.)

A character is given a standard form only when Unihan lets that be decided without
judgement of meaning:
- the character is neither in the 通用规范汉字表 (kTGH) nor in GB 2312 (kGB0), so no
  standard of simplified Chinese takes it as a character of its own;
- it is a z-variant of the standard form, or a semantic variant of it in both directions
  (or of the traditional character whose one simplified form it is), and it has no
  specialized semantic variant, which would mean the two overlap in part of their sense
  only;
- the two share a Mandarin reading, and exactly one such form is found.
KEPT lists the characters that pass these tests but are words of their own (or name
people who are always written with them); docs/CATALOGUE.md says why for each.
The reader checks that GBK holds each form (base/standardforms.cpp).
"""
import bz2
import os
import sys
import unicodedata

# Variant and standard form are different words here, or the table's form is not the one
# a reader expects; the character stays as the data set writes it.
KEPT = {
    "箠": "a whip, the noun; 捶 is to beat",
    "殽": "mostly 肴 (food) and 崤 (the mountain), not only 淆",
    "躭": "is 耽; the table would give 眈",
    "汚": "is 污; the table would give 洿",
    "狥": "mostly 徇; the table would give 殉",
    "恊": "is 协; the table would give 勰",
    "喭": "coarse (由也喭); 唁 is to condole",
    "乚": "a radical, not 隐",
    "朿": "a thorn (刺); the table would give 莿",
    "豝": "a sow; the table would give 羓",
    "渹": "the sound of water; the table would give 訇",
    "猋": "a whirlwind (飙); the table would give 飑",
    "鞙": "the table would give 琄, another word",
    "蚡": "田蚡 is a name; 鼢 is a mole",
    "卍": "the sign, not the number 万",
    "炁": "the Daoist word, kept apart from 气",
    "槀": "mostly 槁 (withered), not only 稿",
    "酖": "also 耽 (to indulge), not only 鸩",
    "蜑": "the 蜑 people; 蛋 is an egg",
    "麰": "barley (麰麦); the table would give 牟",
    "埶": "mostly 势, also 艺",
    "寔": "this, truly (寔为); 实 is another word",
    "廌": "the beast 獬廌 and 李廌's name; 豸 is another word",
    "濬": "王濬's and 丘濬's name, written so in every edition",
    "頫": "赵孟頫's name, written so in every edition",
    "埜": "王埜's name (宋), kept apart from the poet 王野",
    "紬": "also 抽 (紬绎, to draw out); the table would give 绸",
    "髣": "half of 髣髴, which editions print 仿佛; the table would give 彷",
}

FIELDS = {"kTGH", "kGB0", "kMandarin", "kSemanticVariant", "kZVariant", "kSimplifiedVariant",
          "kSpecializedSemanticVariant"}


def character(code):
    return chr(int(code[2:], 16))


def read(folder):
    fields = {name: {} for name in FIELDS}
    for part in ("Variants", "OtherMappings", "Readings"):
        with bz2.open(os.path.join(folder, "Unihan_%s.txt.bz2" % part), "rt",
                      encoding="utf-8") as lines:
            for line in lines:
                if line.startswith("#") or not line.strip():
                    continue
                code, field, value = line.rstrip("\n").split("\t")
                if field not in FIELDS:
                    continue
                if field == "kMandarin":
                    value = {unicodedata.normalize("NFD", reading).encode("ascii", "ignore")
                             for reading in value.split()}
                elif field.endswith("Variant"):
                    value = [character(item.split("<")[0]) for item in value.split()]
                fields[field][character(code)] = value
    return fields


def standard_forms(fields):
    standard = fields["kTGH"]
    gb2312 = fields["kGB0"]
    semantic = fields["kSemanticVariant"]
    simplified = fields["kSimplifiedVariant"]
    readings = fields["kMandarin"]

    def forms_of(variant):
        if variant in standard or variant in gb2312 or variant in fields[
                "kSpecializedSemanticVariant"]:
            return set()
        related = set(fields["kZVariant"].get(variant, []))
        related |= {other for other in semantic.get(variant, [])
                    if variant in semantic.get(other, [])}
        forms = set()
        for other in related:
            if other in standard:
                forms.add(other)
                continue
            simple = [form for form in simplified.get(other, []) if form in standard]
            if len(simple) == 1:
                forms.add(simple[0])
        return {form for form in forms
                if readings.get(variant, set()) & readings.get(form, set())}

    table = {}
    for variant in set(semantic) | set(fields["kZVariant"]):
        forms = forms_of(variant)
        if len(forms) == 1 and variant not in KEPT:
            table[variant] = forms.pop()
    return table


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    table = standard_forms(read(folder))
    print("// Written by scripts/standard-forms.py from Unihan (Unicode 15.0.0, Debian's")
    print("// unicode-data; licence: base/data/LICENSE.unihan). Each entry: a variant character and")
    print("// its standard form, sorted by the variant.")
    for variant in sorted(table, key=ord):
        print("{0x%X, 0x%X}, // %s %s" % (ord(variant), ord(table[variant]), variant,
                                          table[variant]))


if __name__ == "__main__":
    main()
