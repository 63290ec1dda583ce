/*
 * Looks up the rhyme groups of one character and lists the characters that share the group chosen.
 * The text of the box drives it all: a change picks out the first Han character, writes its
 * readings, refills the choice of groups and then the list below. Activating a character in that
 * list puts it in the box and starts the round again. Group numbers travel as the item data of the
 * choice, and 0 means that no group is chosen. The groups come from the rhyme book, the counts of
 * poems from the reader.
 */
#include "app/rhymedictionary.h"

#include "pinyin/readings.h"
#include "pinyin/rhymebook.h"
#include "service/reader.h"
#include "view/look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

namespace {

using rhymebook::BookTone;
using rhymebook::RhymeBook;

// The first Han character of a text, 0 where it has none.
char32_t firstHan(const QString &text) {
    // Going by code points keeps a character beyond the first 65536 whole; as a QString it is two
    // units long, which is the second case below.
    for (const char32_t c : pinyin::codePoints(text)) {
        const QString s = QString::fromUcs4(&c, 1);
        // The script alone is not enough: 〇 belongs to the Han script but is a number to Unicode,
        // not a letter, and is passed over.
        if (s.size() == 1 && s.front().script() == QChar::Script_Han && s.front().isLetter())
            return c;
        if (s.size() == 2 && QChar::script(c) == QChar::Script_Han)
            return c;
    }
    return 0;
}

QString toneName(BookTone tone) {
    switch (tone) {
    case BookTone::Level:
        return QStringLiteral("平");
    case BookTone::Rising:
        return QStringLiteral("上");
    case BookTone::Departing:
        return QStringLiteral("去");
    case BookTone::Entering:
        break;
    }
    return QStringLiteral("入");
}

// The character's readings today that sound like a reading of the book: a level one in the
// first or second tone, a rising or departing one in the third or fourth, an entering one in
// any.
QStringList pinyinOf(char32_t c, BookTone tone) {
    QStringList out;
    for (const QString &s : pinyin::builtInTables().readingsOf(c)) {
        const int t = pinyin::toneNumberOf(s);
        // A reading in tone 3 fits both Rising and Departing, but not Level; one with a tone
        // outside 1 to 4 fits only Entering.
        const bool fits = tone == BookTone::Entering ||
                          (tone == BookTone::Level ? t == 1 || t == 2 : t == 3 || t == 4);
        if (fits && !out.contains(s))
            out.append(s);
    }
    return out;
}

} // namespace

RhymeDictionary::RhymeDictionary(QWidget *parent, Reader &reader)
    : QDialog(parent), m_reader(reader) {
    setObjectName(QStringLiteral("rhymeDictionary"));
    setWindowTitle(QStringLiteral("查韵"));
    auto *layout = new QGridLayout(this);
    auto *prompt = new QLabel(QStringLiteral("字："), this);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("rhymeCharacterBox"));
    m_box->setMaxLength(8);
    m_box->setAccessibleName(QStringLiteral("要查的字"));
    prompt->setBuddy(m_box);
    m_readings = new QLabel(this);
    m_readings->setObjectName(QStringLiteral("rhymeReadings"));
    m_readings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_readings->setWordWrap(true);
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("rhymeGroupChoice"));
    m_groups->setAccessibleName(QStringLiteral("韵部"));
    m_characters = new QListWidget(this);
    m_characters->setObjectName(QStringLiteral("rhymeGroupCharacters"));
    m_characters->setViewMode(QListView::IconMode);
    m_characters->setFlow(QListView::LeftToRight);
    m_characters->setWrapping(true);
    m_characters->setResizeMode(QListView::Adjust);
    m_characters->setUniformItemSizes(true);
    m_characters->setAccessibleName(QStringLiteral("同韵的字"));
    m_characters->setFont(look::songti(16)); // the poem view's face
    m_characters->setSpacing(2);
    m_samePoems = new QPushButton(QStringLiteral("同韵的诗"), this);
    m_samePoems->setObjectName(QStringLiteral("sameRhymeButton"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("rhymeCloseButton"));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in the box would
    // press one of them. It is turned off for both buttons.
    close->setAutoDefault(false);
    m_samePoems->setAutoDefault(false);
    layout->addWidget(prompt, 0, 0);
    layout->addWidget(m_box, 0, 1);
    layout->addWidget(m_readings, 1, 0, 1, 3);
    layout->addWidget(m_groups, 2, 0, 1, 2);
    layout->addWidget(m_samePoems, 2, 2);
    layout->addWidget(m_characters, 3, 0, 1, 3);
    layout->addWidget(close, 4, 2);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);
    resize(420, 460);

    // textChanged also follows setText, so lookUp and the activated character need no call of
    // their own to refresh the window.
    connect(m_box, &QLineEdit::textChanged, this, [this] { showCharacter(); });
    connect(m_groups, &QComboBox::currentIndexChanged, this, [this] { showGroup(); });
    // The new text makes showGroup clear the list, which deletes this very item. text() has
    // returned its own string by then; the item must not be used afterwards.
    connect(m_characters, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { m_box->setText(item->text()); });
    connect(m_samePoems, &QPushButton::clicked, this, [this] {
        // With no groups in the box currentData is invalid and toInt gives 0, so no search is run.
        const int group = m_groups->currentData().toInt();
        if (group > 0)
            m_reader.rhymeSearch(group);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The box starts empty and has emitted nothing yet, so this first call writes the prompt and
    // disables the choice and the button.
    showCharacter();
}

void RhymeDictionary::lookUp(const QString &text) {
    const char32_t c = firstHan(text);
    // A text without a Han character empties the box. If the box already holds the character, no
    // signal comes and the group chosen before stays.
    m_box->setText(c ? QString::fromUcs4(&c, 1) : QString());
    show();
    raise();
    activateWindow();
    m_box->setFocus();
}

QString RhymeDictionary::readingsText(char32_t c) {
    const QList<rhymebook::Reading> readings = RhymeBook::standard().readings(c);
    const QString character = QString::fromUcs4(&c, 1);
    if (readings.isEmpty())
        return QStringLiteral("“%1”不在平水韵中。").arg(character);
    QStringList lines;
    QList<int> sections;
    for (const rhymebook::Reading &r : readings) {
        const QStringList sounds = pinyinOf(c, r.tone);
        lines.append(QStringLiteral("平水韵：%1 %2（%3声%4）")
                         .arg(RhymeBook::partOfGroup(r.group), RhymeBook::groupName(r.group),
                              toneName(r.tone),
                              sounds.isEmpty() ? QString() : QLatin1Char(' ') + sounds.join(u'/')));
        // Readings in different groups can fall in the same section, which is then named once, in
        // the order first met.
        if (!sections.contains(r.section))
            sections.append(r.section);
    }
    QStringList names;
    for (const int s : sections)
        names.append(RhymeBook::sectionName(s));
    lines.append(QStringLiteral("词林正韵：") + names.join(QStringLiteral("、")));
    return character + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

void RhymeDictionary::showCharacter() {
    const char32_t c = firstHan(m_box->text());
    // clear() and the first addItem change the current index, and each would run showGroup on a
    // half-filled choice. Signals stay blocked until the choice is complete, and showGroup is
    // called once at the end; a return added in between would leave them blocked.
    m_groups->blockSignals(true);
    m_groups->clear();
    if (c == 0) {
        m_readings->setText(m_box->text().trimmed().isEmpty()
                                ? QStringLiteral("输入一个汉字，查它的韵部。")
                                : QStringLiteral("请输入汉字。"));
    } else {
        m_readings->setText(readingsText(c));
        // One entry for each reading, in the book's order. The first one added becomes the current
        // one, so its group is listed at once.
        for (const rhymebook::Reading &r : RhymeBook::standard().readings(c))
            m_groups->addItem(RhymeBook::partOfGroup(r.group) + QLatin1Char(' ') +
                                  RhymeBook::groupName(r.group),
                              int(r.group));
    }
    m_groups->blockSignals(false);
    m_groups->setEnabled(m_groups->count() > 0);
    m_samePoems->setEnabled(m_groups->count() > 0);
    showGroup();
}

void RhymeDictionary::showGroup() {
    m_characters->clear();
    const int group = m_groups->currentData().toInt();
    if (group <= 0)
        return;
    // The characters the catalogue's regulated poems rhyme on most come first; the rest in
    // the book's order.
    const QHash<char32_t, int> &uses = m_reader.rhymeUses();
    std::vector<char32_t> members = RhymeBook::standard().members(group);
    // value() gives 0 for a character no poem rhymes on, and the stable sort leaves equals in
    // place: uses of 5, 0, 9, 0 for four members put the third first, then the first, second and
    // fourth.
    std::stable_sort(members.begin(), members.end(),
                     [&uses](char32_t a, char32_t b) { return uses.value(a) > uses.value(b); });
    for (const char32_t m : members) {
        // Rare forms the catalogue's texts cannot hold (and fonts seldom draw) are left out,
        // unless a poem rhymes on one.
        if (!uses.contains(m) && !Reader::catalogueCanHold(m))
            continue;
        const QString character = QString::fromUcs4(&m, 1);
        // Built with the list as its parent, the item adds itself at the end, and the list owns it
        // until clear().
        auto *item = new QListWidgetItem(character, m_characters);
        if (const int n = uses.value(m))
            item->setToolTip(QStringLiteral("%1首律绝押此字").arg(n));
    }
}
