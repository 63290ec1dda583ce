#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One work of the catalogue as everything above the service sees it: Unicode text and the
// catalogue's number for it (the id the user's data keeps too). The catalogue's own storage
// text never leaves the service. The reading aids' tones are read only for the reading mode
// (Reader::shownTones).
struct Poem {
    qint64 id = 0;
    QString title, author, dynasty, genre, category; // from the index
    QString text, notes, translation, appreciation;  // from the content, where there is some
    QString biography;                               // the poet's, where there is a poet row
    // Whether the content file has a row for the work; without one only the index's values
    // are there, and the view shows the request it made instead of the poem.
    bool hasContent = false;
    bool hasPoet = false;
    // What the view shows where the content is missing: the request the content file was
    // asked, which tells a damaged catalogue from an empty poem.
    QString contentRequest;
    // The other texts of the poem (静夜思 in 全唐诗 beside 唐诗三百首's), main text first,
    // with their first lines and the collections that hold them. A catalogue that does not
    // know a poem's texts gives the other works with this title and author instead, without
    // collections. Filled for a poem shown.
    struct OtherText {
        qint64 id = 0;
        QString firstLine;
        QString collection; // empty where the catalogue does not say
    };
    QList<OtherText> otherTexts;
};

// A text's first line with the collections that hold it before it, as a list's tooltip and
// the line 另见 name a text: "全唐诗：床前看月光，疑是地上霜。"; the line alone where the
// collection is not known.
inline QString sourcedLine(const QString &collection, const QString &firstLine) {
    return collection.isEmpty() ? firstLine : collection + QStringLiteral("：") + firstLine;
}

// The poem's heading as the frame and the status strip show it: "作者 : 标题".
inline QString headingOf(const Poem &poem) {
    return poem.author + QStringLiteral(" : ") + poem.title;
}
