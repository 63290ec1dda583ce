#include "app/statusstrip.h"

#include "app/anchors.h"
#include "app/widgetmaker.h"
#include "base/vendor.h"
#include "service/reader.h"
#include "view/look.h"

#include <QLabel>
#include <QMouseEvent>

StatusStrip::StatusStrip(QWidget *parent, Reader &reader)
    : QFrame(parent), m_anchors(new Anchors(this)) {
    connect(&reader, &Reader::poemShown, this, [this](const Poem &poem) {
        showWork(headingOf(poem));
        m_note->clear();
    });
    connect(&reader, &Reader::said, this, &StatusStrip::showNote);
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::NoFrame);
    const QSize strip{807, 20};
    resize(strip); // the size its controls are placed in; Anchors keeps them there as it grows
    m_status = makeNamed<QLabel>(this, "Label4");
    m_status->setFont(look::windowFont());
    // Catalogue and network text is shown as it is, never read as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_anchors->attach(m_status, {8, 0, 273, 18}, Anchors::Left | Anchors::Top, strip);

    m_ticker = makeNamed<QLabel>(this, "Label15");
    m_ticker->setText(vendor::host());
    m_ticker->setFont(look::songti(13));
    m_ticker->setTextFormat(Qt::PlainText);
    m_ticker->setCursor(Qt::PointingHandCursor);
    look::setTextColour(m_ticker, look::navy);
    m_anchors->attach(m_ticker, {294, 0, 307, 16}, Anchors::Left | Anchors::Top, strip);

    m_homePage = makeNamed<QLabel>(this, "Label6");
    m_homePage->setText(QStringLiteral("官方主页"));
    m_homePage->setFont(look::sansSerif(11));
    m_homePage->setCursor(Qt::PointingHandCursor);
    look::setTextColour(m_homePage, look::navy);
    m_anchors->attach(m_homePage, {742, 0, 65, 16}, Anchors::Top | Anchors::Right, strip);

    // What a request did (已收藏到「宋词」), in the room between the ticker and the link.
    m_note = makeNamed<QLabel>(this, "statusNote");
    m_note->setFont(look::windowFont());
    m_note->setTextFormat(Qt::PlainText);
    m_anchors->attach(m_note, {604, 0, 136, 16}, Anchors::Left | Anchors::Top, strip);

    m_ticker->installEventFilter(this);
    m_homePage->installEventFilter(this);
}

void StatusStrip::showWork(const QString &heading) {
    m_status->setVisible(true);
    // Navy and red take turns; a label that was never given a colour turns navy.
    const bool wasNavy = m_status->palette().color(QPalette::WindowText) == look::navy;
    look::setTextColour(m_status, wasNavy ? QColor(255, 0, 0) : look::navy);
    m_status->setText(heading);
}

void StatusStrip::showNote(const QString &note) {
    // A long folder name is cut in the middle; the whole note is its tooltip.
    m_note->setText(m_note->fontMetrics().elidedText(note, Qt::ElideMiddle, m_note->width()));
    m_note->setToolTip(note);
}

void StatusStrip::showTickerCaption(const QString &caption) {
    m_ticker->setText(caption);
}

bool StatusStrip::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_ticker)
            emit tickerClicked();
        else if (watched == m_homePage)
            emit homePageClicked();
    }
    return QFrame::eventFilter(watched, event);
}
