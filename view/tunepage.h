#pragma once

#include "pinyin/cipu.h"

#include <QString>
#include <vector>

// A tune's patterns as the 词谱 window shows them.
namespace tunepage {

// One sentence of a pattern: its signs, what ends it (句, 读, or 韵 with the set it rhymes
// in where the tune changes its rhyme, 叶 for a rhyme in the other tone), and the
// characters of the book's example in its place.
struct Sentence {
    QString signs;
    QString end;
    QString example;
    std::vector<bool> rhymes; // per sign
};
std::vector<Sentence> sentencesOf(const cipu::Pattern &pattern);

// The anchor of the page at the tune's pattern of that place (from 0).
QString anchorOf(int pattern);

// A pattern's name as the page heads it: its title and, where its book gives the tune
// several forms, its place among them ("钦定词谱 念奴娇 又一体，双调一百字（第2体）").
QString patternName(const cipu::Pattern &pattern, const cipu::Tables &tables = cipu::builtIn());

// The page: the tune's names and kind, then each pattern of 钦定词谱 and of 唐宋词格律 with
// its title (and its place among the book's forms of the tune, where there are several)
// and its sentences. HTML for a QTextBrowser.
QString html(const cipu::Tune &tune, const cipu::Tables &tables = cipu::builtIn());

} // namespace tunepage
