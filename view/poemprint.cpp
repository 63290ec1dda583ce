#include "view/poemprint.h"

#include "base/savefile.h"
#include "view/poemtext.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

namespace poemprint {

namespace {

QFont serif(int points, bool bold = false) {
    QFont font;
    font.setFamilies({QStringLiteral("LXGW WenKai"), QStringLiteral("Noto Serif CJK SC")});
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// A value as lines: CR LF and lone CRs are line breaks; the ends trimmed.
QString text(const QString &value) {
    return poemtext::forView(poemtext::trimmed(value)).trimmed();
}

} // namespace

std::unique_ptr<QTextDocument> document(const Poem &r) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(serif(12));
    QTextCursor cursor(doc.get());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat title;
    title.setFont(serif(18, true));
    QTextCharFormat byline;
    byline.setFont(serif(12));
    QTextCharFormat poem;
    poem.setFont(serif(14));
    QTextCharFormat label;
    label.setFont(serif(12, true));
    QTextCharFormat body;
    body.setFont(serif(11));

    cursor.setBlockFormat(centred);
    cursor.insertText(text(r.title), title);
    cursor.insertBlock(centred);
    const QString dynasty = text(r.dynasty);
    cursor.insertText(
        text(r.author) + (dynasty.isEmpty() ? QString() : QStringLiteral(" · ") + dynasty), byline);
    cursor.insertBlock(centred);
    // The poem's lines as the view shows them. The reading mode (pinyin and tones above the
    // characters) is to be printed here too once the view has it.
    for (const QString &line : text(r.text).split(u'\n')) {
        QTextBlockFormat spaced = centred;
        spaced.setTopMargin(4);
        cursor.insertBlock(spaced);
        cursor.insertText(line, poem);
    }
    const struct {
        const char16_t *name;
        const QString &value;
    } sections[] = {{u"注释", r.notes},
                    {u"译文", r.translation},
                    {u"赏析", r.appreciation},
                    {u"作者小传", r.biography}};
    for (const auto &section : sections) {
        if (poemtext::isBlank(section.value))
            continue;
        QTextBlockFormat head;
        head.setTopMargin(14);
        cursor.insertBlock(head);
        cursor.insertText(QString::fromUtf16(section.name), label);
        for (const QString &paragraph : text(section.value).split(u'\n')) {
            cursor.insertBlock(QTextBlockFormat());
            cursor.insertText(paragraph, body);
        }
    }
    return doc;
}

void print(QTextDocument &document, QPagedPaintDevice *device) {
    // No page size of its own: the document takes the device's page, 2 cm margins and
    // page numbers at the foot.
    document.setPageSize(QSizeF());
    document.print(device);
}

QString writePdf(const Poem &poem, const QString &path) {
    // The whole document in memory first (a poem's PDF is small): the writer reports no
    // failed write, so the file is then written in one step whose every part is checked.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        pdf.setTitle(poem.title);
        pdf.setCreator(QStringLiteral("墨澜吟苑"));
        const std::unique_ptr<QTextDocument> doc = document(poem);
        print(*doc, &pdf);
    }
    return savefile::replace(path, bytes);
}

} // namespace poemprint
