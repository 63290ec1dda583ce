/*
 * Shows links to a poem's other texts in a label laid over the bottom of the text view, and keeps
 * the text clear of it with a bottom margin on the viewport. The label is in no layout, so its
 * place is worked out when it is filled and again when the view is resized while it shows. Each
 * link carries the id of its text, which comes back as a signal when the link is activated.
 */
#include "app/poemview.h"

#include "view/look.h"
#include "view/readingpageview.h"

#include <QLabel>
#include <QResizeEvent>

PoemView::PoemView(QWidget *parent) : QTextEdit(parent), m_line(new QLabel(this)) {
    m_line->setObjectName(QStringLiteral("alsoSeeLabel"));
    m_line->setTextFormat(Qt::RichText);
    m_line->setWordWrap(true);
    m_line->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_line->setContentsMargins(4, 2, 4, 2);
    m_line->setAutoFillBackground(true);
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::Window, look::viewBackground);
    m_line->setPalette(palette);
    m_line->setAccessibleName(QStringLiteral("另见"));
    m_line->hide();
    connect(m_line, &QLabel::linkActivated, this, [this](const QString &link) {
        bool isId = false;
        const qint64 id = link.toLongLong(&isId);
        if (isId)
            emit otherTextChosen(id);
    });
}

void PoemView::showOtherTexts(const QList<Poem::OtherText> &others) {
    if (others.isEmpty()) {
        // isVisible is also false while the window around the view is not shown, so the text is
        // tested too: a line filled then is still cleared and its margin given back.
        if (m_line->isVisible() || !m_line->text().isEmpty()) {
            m_line->hide();
            m_line->clear();
            setViewportMargins(0, 0, 0, 0);
        }
        return;
    }
    QStringList links;
    for (const Poem::OtherText &other : others) {
        const QString words = sourcedLine(
            other.collection,
            other.firstLine.isEmpty() ? QStringLiteral("第%1首").arg(other.id) : other.firstLine);
        // The label reads rich text, so a < or & in the words must be escaped or it would be taken
        // for markup.
        links.append(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(other.id).arg(words.toHtmlEscaped()));
    }
    m_line->setText(QStringLiteral("另见：") + links.join(QStringLiteral("　")));
    m_line->show();
    placeLine();
}

void PoemView::resizeEvent(QResizeEvent *event) {
    QTextEdit::resizeEvent(event);
    if (m_line->isVisible())
        placeLine();
}

QMimeData *PoemView::createMimeDataFromSelection() const {
    if (QMimeData *page = readingpage::selectionData(*this))
        return page;
    return QTextEdit::createMimeDataFromSelection();
}

// The line takes the bottom of the view, inside its frame; the text's area ends above it.
void PoemView::placeLine() {
    const int frame = frameWidth();
    const int width = std::max(1, this->width() - 2 * frame);
    // The words wrap, so a narrower view can need a taller line. With a frame of 1, a view 400 by
    // 300 and a height of 24, the line is 398 wide and starts at y 275.
    const int height = m_line->heightForWidth(width);
    setViewportMargins(0, 0, 0, height);
    m_line->setGeometry(frame, this->height() - frame - height, width, height);
    m_line->raise();
}
