#include "app/quicksearchpanel.h"

#include "app/anchors.h"
#include "app/widgetmaker.h"
#include "service/reader.h"
#include "view/look.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QuickSearchPanel::QuickSearchPanel(QWidget *parent, Reader &reader)
    : QGroupBox(parent), m_reader(reader), m_anchors(new Anchors(this)) {
    setObjectName(QStringLiteral("GroupBox3"));
    setTitle(QStringLiteral("快速检索"));
    const QSize box{369, 81};
    resize(box); // the size its controls are placed in; Anchors keeps them there as it grows
    auto *enterLabel = makeNamed<QLabel>(this, "Label1");
    enterLabel->setText(QStringLiteral("请输入："));
    enterLabel->setFont(look::songti(19));
    look::setTextColour(enterLabel, look::navy);
    m_anchors->attach(enterLabel, {24, 44, 76, 19}, Anchors::Left | Anchors::Top, box);

    m_box = makeNamed<QLineEdit>(this, "eso");
    m_box->setFont(look::sansSerif(16));
    m_box->setAccessibleName(QStringLiteral("快速检索内容"));
    m_anchors->attach(m_box, {104, 40, 145, 28}, Anchors::Left | Anchors::Top, box);

    m_find = makeNamed<QPushButton>(this, "Button1");
    m_find->setText(QStringLiteral("查找"));
    m_find->setFont(look::songti(16));
    look::setTextColour(m_find, look::navy);
    m_anchors->attach(m_find, {264, 34, 81, 34}, Anchors::Left | Anchors::Top, box);

    // Each control is given its font: under the application's style sheet a control does
    // not inherit its parent's.
    const auto radio = [this, &box](const char *name, const QString &text, const QRect &place) {
        auto *button = makeNamed<QRadioButton>(this, name);
        button->setFont(look::windowFont());
        button->setText(text);
        m_anchors->attach(button, place, Anchors::Left | Anchors::Top, box);
        return button;
    };
    m_byTitle = radio("r1", QStringLiteral("标题"), {72, 18, 57, 17});
    m_byTitle->setChecked(true);
    m_byAuthor = radio("r3", QStringLiteral("作者"), {136, 18, 57, 17});
    m_byContent = radio("r2", QStringLiteral("内容"), {200, 18, 57, 17});

    connect(m_find, &QPushButton::clicked, this,
            [this] { emit searchRequested(chosen(), m_box->text()); });
    // Enter in the box clicks the find button, exactly as a mouse click would.
    connect(m_box, &QLineEdit::returnPressed, m_find, &QPushButton::click);
    connect(this, &QuickSearchPanel::searchRequested, this, &QuickSearchPanel::search);
}

void QuickSearchPanel::search(By by, const QString &typed) {
    const Reader::SearchBy in = by == By::Title    ? Reader::SearchBy::Title
                                : by == By::Author ? Reader::SearchBy::Author
                                                   : Reader::SearchBy::Content;
    m_reader.quickSearch(in, typed);
}

QuickSearchPanel::By QuickSearchPanel::chosen() const {
    if (m_byAuthor->isChecked())
        return By::Author;
    if (m_byContent->isChecked())
        return By::Content;
    return By::Title;
}

void QuickSearchPanel::setText(const QString &text) {
    m_box->setText(text);
}

void QuickSearchPanel::focusBox() {
    m_box->setFocus(Qt::ShortcutFocusReason);
    m_box->selectAll();
}

QList<QWidget *> QuickSearchPanel::tabStops() const {
    return {m_box, m_find, m_byTitle, m_byContent, m_byAuthor};
}
