/*
 * Reads the verse in a text box and lays the outcome out beside it. Typing, choosing a form, tune
 * or pattern, and resizing all start one short timer, and check() runs when it ends; it either
 * shows a message and empties the result, or fills the result view and remembers what was read.
 * resultText() works from that memory, not from the controls. The tune list and its pattern box
 * count only while the form is 词, and a change of tune refills the pattern box before the check.
 */
#include "app/checkerwindow.h"

#include "app/tunelistmodel.h"
#include "app/widgetmaker.h"
#include "app/windowgeometry.h"
#include "base/han.h"
#include "pinyin/cipufit.h"
#include "pinyin/reading.h"
#include "service/settings.h"
#include "view/readingpage.h"
#include "view/readingpageview.h"
#include "view/tunepage.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The form box's text is compared with this in several places, so forms() must offer the same
// wording.
const QString ciForm = QStringLiteral("词");

// Long enough that a word typed fast is read once, short enough to feel at once.
constexpr int waitAfterTyping = 40;

bool hasHan(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return han::isHan(c); });
}

} // namespace

CheckerWindow::CheckerWindow(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("checkerWindow"));
    setWindowTitle(QStringLiteral("检测格律"));
    resize(900, 620);

    auto *left = new QWidget(this);
    m_text = makeNamed<QPlainTextEdit>(left, "checkerTextBox");
    m_text->setAccessibleName(QStringLiteral("诗词文本"));
    m_text->setPlaceholderText(QStringLiteral("在此输入或粘贴一首诗或一阕词"));
    m_form = makeNamed<QComboBox>(left, "checkerFormBox");
    m_form->setAccessibleName(QStringLiteral("体裁"));
    m_form->addItems(forms());
    // forms() begins with an empty word, which gets its wording only here; check() goes by index 0
    // and leaves the genre empty.
    m_form->setItemText(0, QStringLiteral("自动"));
    m_tuneFilter = makeNamed<QLineEdit>(left, "checkerTuneFilterBox");
    m_tuneFilter->setPlaceholderText(QStringLiteral("词牌、又名、拼音或首字母"));
    m_tuneFilter->setAccessibleName(QStringLiteral("筛选词牌"));
    m_tuneFilter->setClearButtonEnabled(true);
    m_tuneModel = new TuneListModel(this);
    m_tunes = makeNamed<QTableView>(left, "checkerTuneList");
    m_tunes->setAccessibleName(QStringLiteral("词牌列表"));
    m_tunes->setModel(m_tuneModel);
    m_tunes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tunes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tunes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tunes->verticalHeader()->hide();
    m_tunes->horizontalHeader()->setStretchLastSection(true);
    m_tunes->setSortingEnabled(true);
    // Switching sorting on sorts at once by whatever column the header has, so the order wanted at
    // first is set after it.
    m_tunes->sortByColumn(TuneListModel::Name, Qt::AscendingOrder);
    m_pattern = makeNamed<QComboBox>(left, "checkerPatternBox");
    m_pattern->setAccessibleName(QStringLiteral("词体"));
    m_pattern->setToolTip(QStringLiteral("按所选词体检测；自动则取最合的一体"));
    auto *formRow = new QHBoxLayout;
    formRow->addWidget(new QLabel(QStringLiteral("体裁"), left));
    formRow->addWidget(m_form, 1);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_text, 2);
    leftLayout->addLayout(formRow);
    leftLayout->addWidget(m_tuneFilter);
    leftLayout->addWidget(m_tunes, 1);
    auto *patternRow = new QHBoxLayout;
    patternRow->addWidget(new QLabel(QStringLiteral("词体"), left));
    patternRow->addWidget(m_pattern, 1);
    leftLayout->addLayout(patternRow);

    auto *right = new QWidget(this);
    m_message = makeNamed<QLabel>(right, "checkerMessage");
    m_copy = makeNamed<QPushButton>(right, "checkerCopyButton");
    m_copy->setText(QStringLiteral("复制结果"));
    m_copy->setToolTip(QStringLiteral("把检测结果作为文字复制"));
    m_result = makeNamed<readingpage::PageBrowser>(right, "checkerResultView");
    m_result->setAccessibleName(QStringLiteral("检测结果"));
    m_result->setOpenLinks(false);
    readingpage::watchView(*m_result);
    auto *top = new QHBoxLayout;
    top->addWidget(m_message, 1);
    top->addWidget(m_copy);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(top);
    rightLayout->addWidget(m_result, 1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({320, 580});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    m_wait = new QTimer(this);
    // Each start() begins the wait anew: keys struck at 0, 30 and 60 ms lead to one check, at
    // about 100 ms.
    m_wait->setSingleShot(true);
    m_wait->setInterval(waitAfterTyping);
    connect(m_wait, &QTimer::timeout, this, &CheckerWindow::check);
    const auto later = [this] { m_wait->start(); };
    connect(m_text, &QPlainTextEdit::textChanged, this, later);
    connect(m_form, &QComboBox::currentIndexChanged, this, &CheckerWindow::formChanged);
    connect(m_tuneFilter, &QLineEdit::textChanged, this, [this](const QString &typed) {
        m_tuneModel->setFilter(typed);
        if (m_tuneModel->rowCount() > 0)
            m_tunes->selectionModel()->setCurrentIndex(m_tuneModel->index(0, TuneListModel::Name),
                                                       QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        // Needed where the filter matches nothing: no row is set then, and no row change starts
        // the wait.
        m_wait->start();
    });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(m_tunes->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        listPatterns();
        m_wait->start();
    });
    connect(m_pattern, &QComboBox::currentIndexChanged, this, later);
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(resultText()); });

    // m_kept is set before the text goes in, as keepText() compares with it. The pattern box is
    // filled before formChanged(), which looks at its count, and check() comes last and stops the
    // wait the steps above have started.
    m_kept = Settings().checkerText();
    m_text->setPlainText(m_kept);
    listPatterns();
    formChanged();
    check();
}

// The text typed last is kept as the window goes, even within the wait after a key.
CheckerWindow::~CheckerWindow() {
    keepText(m_text->toPlainText());
}

// Kept as it is read, not at each key: the whole text, even one too long to read.
void CheckerWindow::keepText(const QString &text) {
    if (text == m_kept)
        return;
    Settings().setCheckerText(text);
    m_kept = text;
}

qsizetype CheckerWindow::maxCharacters() {
    return readingpage::maxCharacters;
}

QStringList CheckerWindow::forms() {
    return {QString(),
            QStringLiteral("五绝"),
            QStringLiteral("七绝"),
            QStringLiteral("五律"),
            QStringLiteral("七律"),
            QStringLiteral("排律"),
            ciForm};
}

QString CheckerWindow::resultText() const {
    if (m_accessible.isEmpty())
        return {};
    // Read again from the poem and pattern of the last check, so the summary belongs to the verse
    // shown even while newer typing waits.
    const reading::Reading read = reading::read(
        m_checked.text, {0, m_checked.title, {}, m_checked.genre, {}, true, m_checkedPattern});
    return m_accessible + read.verse.summary() + QLatin1Char('\n');
}

void CheckerWindow::keyPressEvent(QKeyEvent *event) {
    // Escape reaches the window where the control with the focus has no use for it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Closing hides the window, and hideEvent() then saves its place.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CheckerWindow::hideEvent(QHideEvent *event) {
    if (!event->spontaneous()) // minimized is not closed
        windowgeometry::saveToolWindow(*this);
    QWidget::hideEvent(event);
}

void CheckerWindow::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_wait->start(); // the rows break anew for the new width
}

void CheckerWindow::formChanged() {
    const bool ci = m_form->currentText() == ciForm;
    m_tuneFilter->setEnabled(ci);
    m_tunes->setEnabled(ci);
    // 自动 alone is a count of 1 and leaves nothing to choose.
    m_pattern->setEnabled(ci && m_pattern->count() > 1);
    m_wait->start();
}

// The chosen tune's patterns, of both books, in the 词谱 window's order, after 自动, which
// a new tune starts from.
void CheckerWindow::listPatterns() {
    // Emptying and filling the box would report index changes and start a check; the callers see
    // to that themselves.
    const QSignalBlocker quiet(m_pattern);
    m_pattern->clear();
    m_pattern->addItem(QStringLiteral("自动"));
    const int tune = m_tuneModel->tuneAt(m_tunes->selectionModel()->currentIndex().row());
    // The numbers in a tune's patterns are places in builtIn().patterns; the box follows their
    // order, so its item 1 is the tune's pattern 0.
    if (tune >= 0)
        for (int k : cipu::builtIn().tunes[size_t(tune)].patterns)
            m_pattern->addItem(tunepage::patternName(cipu::builtIn().patterns[size_t(k)]));
    m_pattern->setEnabled(m_form->currentText() == ciForm && m_pattern->count() > 1);
}

int CheckerWindow::chosenPattern() const {
    // 自动 at index 0 gives -1, and index 3 gives 2, a place among this tune's patterns and not in
    // the whole table.
    return m_pattern->currentIndex() - 1;
}

QString CheckerWindow::chosenTune() const {
    const int tune = m_tuneModel->tuneAt(m_tunes->selectionModel()->currentIndex().row());
    return tune >= 0 ? cipu::builtIn().tunes[size_t(tune)].name() : QString();
}

void CheckerWindow::check() {
    m_wait->stop();
    const QString text = m_text->toPlainText();
    keepText(text);
    // Every refusal goes through here, so no old result stays beside a new message: with
    // m_accessible empty, resultText() gives nothing to copy.
    const auto answer = [this](const QString &message) {
        m_message->setText(message);
        m_result->clear();
        m_accessible.clear();
        m_copy->setEnabled(false);
    };
    if (text.trimmed().isEmpty())
        return answer(QStringLiteral("请输入一首诗或一阕词。"));
    // size() counts UTF-16 units of the untrimmed text, so blanks and line ends count, and a
    // character outside the basic plane counts twice.
    if (text.size() > maxCharacters())
        return answer(QStringLiteral("文本太长：最多检测%1字，现有%2字。")
                          .arg(maxCharacters())
                          .arg(text.size()));
    if (!hasHan(text))
        return answer(QStringLiteral("文本中没有汉字，无从检测。"));
    const bool ci = m_form->currentText() == ciForm;
    Poem poem;
    poem.text = text;
    poem.genre = m_form->currentIndex() > 0 ? m_form->currentText() : QString();
    if (ci) {
        // For a ci the title carries the tune to read against; the other forms leave it empty.
        poem.title = chosenTune();
        if (poem.title.isEmpty())
            return answer(
                m_tuneFilter->text().isEmpty()
                    ? QStringLiteral("请在列表中选择词牌。")
                    : QStringLiteral("词谱中没有“%1”这个词牌。").arg(m_tuneFilter->text()));
    }
    // The disabled pattern box may still hold a choice from an earlier 词 check, which must not
    // reach another form.
    const int pattern = ci ? chosenPattern() : -1;
    const readingpage::Page page(poem, {}, {}, pattern);
    page.fill(*m_result->document(), m_result->viewport()->width(), m_result->font());
    m_accessible = page.accessible();
    // resultText() reads these, so they change together with m_accessible.
    m_checked = poem;
    m_checkedPattern = pattern;
    // A chosen pattern is named as the box lists it; with 自动 the name comes from the page just
    // read.
    const QString against = pattern >= 0 ? m_pattern->currentText() : page.ciTune();
    m_message->setText(ci && !page.ciTune().isEmpty() ? QStringLiteral("按%1检测").arg(against)
                                                      : QStringLiteral("检测结果"));
    m_copy->setEnabled(true);
}
