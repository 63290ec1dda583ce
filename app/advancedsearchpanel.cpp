#include "app/advancedsearchpanel.h"

#include "app/anchors.h"
#include "app/placeholderbox.h"
#include "app/widgetmaker.h"
#include "base/wordlists.h"
#include "service/reader.h"
#include "view/look.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {

QComboBox *dropDown(QWidget *parent, const char *name, const QString &any,
                    const QStringList &words) {
    auto *box = makeNamed<QComboBox>(parent, name);
    box->setEditable(false);
    box->setFont(look::sansSerif(13));
    box->addItem(any);
    box->addItems(words);
    box->setCurrentIndex(0);
    return box;
}

// The picked item, or empty for item 0 (no condition).
QString picked(const QComboBox *list) {
    return list->currentIndex() > 0 ? list->currentText() : QString();
}

} // namespace

QString AdvancedSearchPanel::hint() {
    return QStringLiteral("包含字");
}

AdvancedSearchPanel::AdvancedSearchPanel(QWidget *parent, Reader &reader)
    : QGroupBox(parent), m_reader(reader), m_anchors(new Anchors(this)) {
    setObjectName(QStringLiteral("GroupBox4"));
    setTitle(QStringLiteral("高级搜索"));
    const QSize box{417, 81};
    resize(box); // the size its controls are placed in; Anchors keeps them there as it grows
    const int topLeft = Anchors::Left | Anchors::Top;
    m_dynasty = dropDown(this, "cd", wordlists::anyDynasty(), wordlists::dynasties());
    m_anchors->attach(m_dynasty, {56, 16, 81, 24}, topLeft, box);
    m_genre = dropDown(this, "tc", wordlists::anyGenre(), wordlists::genres());
    m_anchors->attach(m_genre, {144, 16, 81, 24}, topLeft, box);
    m_category = dropDown(this, "lb", wordlists::anyCategory(), wordlists::categories());
    m_anchors->attach(m_category, {232, 16, 81, 24}, topLeft, box);

    auto *authorLabel = makeNamed<QLabel>(this, "Label2");
    authorLabel->setText(QStringLiteral("作者："));
    authorLabel->setFont(look::sansSerif(13));
    m_anchors->attach(authorLabel, {16, 51, 36, 16}, topLeft, box);
    m_author = new PlaceholderBox(this, "zz", hint(), QStringLiteral("作者包含的字"));
    m_anchors->attach(m_author, {56, 48, 81, 24}, topLeft, box);
    auto *titleLabel = makeNamed<QLabel>(this, "Label3");
    titleLabel->setText(QStringLiteral("标题："));
    titleLabel->setFont(look::sansSerif(13));
    m_anchors->attach(titleLabel, {152, 51, 36, 16}, topLeft, box);
    m_title = new PlaceholderBox(this, "bt", hint(), QStringLiteral("标题包含的字"));
    m_anchors->attach(m_title, {200, 48, 113, 24}, topLeft, box);

    m_search = makeNamed<QToolButton>(this, "SpeedButton1");
    m_search->setText(QStringLiteral("搜索"));
    m_search->setFont(look::songti(16));
    m_search->setFocusPolicy(Qt::NoFocus);
    look::setTextColour(m_search, look::navy);
    m_anchors->attach(m_search, {328, 24, 73, 41}, topLeft, box);

    connect(m_search, &QToolButton::clicked, this, &AdvancedSearchPanel::searchRequested);
    connect(this, &AdvancedSearchPanel::searchRequested, this, [this] {
        const Choices c = choices();
        m_reader.advancedSearch({c.dynasty, c.genre, c.category, c.author, c.title}, hint());
    });
    connect(m_author, &QLineEdit::returnPressed, m_search, &QToolButton::click);
    connect(m_title, &QLineEdit::returnPressed, m_search, &QToolButton::click);
}

AdvancedSearchPanel::Choices AdvancedSearchPanel::choices() const {
    return {picked(m_dynasty), picked(m_genre), picked(m_category), m_author->text(),
            m_title->text()};
}

QList<QWidget *> AdvancedSearchPanel::tabStops() const {
    return {m_dynasty, m_genre, m_category, m_author, m_title};
}
