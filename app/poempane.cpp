#include "app/poempane.h"

#include "app/checkerwindow.h"
#include "app/rhymedictionary.h"

#include "app/anchors.h"
#include "app/errorguard.h"
#include "app/messages.h"
#include "app/poemoutput.h"
#include "app/poemview.h"
#include "app/widgetmaker.h"
#include "app/windowgeometry.h"
#include "pinyin/cipufit.h"
#include "service/library.h"
#include "service/reader.h"
#include "service/settings.h"
#include "view/highlight.h"
#include "view/look.h"
#include "view/poemtext.h"
#include "view/readingpageview.h"
#include "view/readme.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>

namespace {

// Shows the hourglass for as long as it lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

PoemPane::PoemPane(QWidget *parent, Reader &reader, Library &library)
    : QGroupBox(parent), m_reader(reader), m_library(library), m_anchors(new Anchors(this)) {
    setObjectName(QStringLiteral("GroupBox2"));
    setTitle(QStringLiteral("墨澜吟苑"));
    resize(515, 464); // the size its controls are placed in; Anchors keeps them there as it grows
    m_poemView = makeNamed<PoemView>(this, "rc");
    m_view = m_poemView;
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QTextEdit::WidgetWidth);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setFont(look::songti(16));
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, look::viewBackground);
    m_view->setPalette(palette);
    m_view->setAccessibleName(QStringLiteral("诗词内容"));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_anchors->attach(m_view, {8, 24, 499, 432}, Anchors::All, {515, 464});

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const QString &caption) {
        QAction *action = m_menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    QAction *copy = item("N1", QStringLiteral("复制"));
    QAction *selectAll = item("N2", QStringLiteral("全选"));
    QAction *lookUp = item("N6", QStringLiteral("查诗词"));
    m_menu->addSeparator()->setObjectName(QStringLiteral("N3"));
    QAction *copyPoem = item("N4", QStringLiteral("复制全诗词"));
    m_menu->addSeparator()->setObjectName(QStringLiteral("N7"));
    QAction *about = item("N8", QStringLiteral("关于"));
    // Favourites, the reading mode, printing and sharing come after the view's own items.
    m_menu->addSeparator()->setObjectName(QStringLiteral("favouritesSeparator"));
    m_favouriteAction = item("favouriteAction", QStringLiteral("收藏本诗"));
    m_favouriteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    m_favouriteAction->setEnabled(false);
    addAction(m_favouriteAction); // so that Ctrl+D works anywhere in the window
    // A poem may be in several folders: the menu says which.
    m_favouriteFolders = item("favouriteFoldersNote", QString());
    m_favouriteFolders->setEnabled(false);
    m_favouriteFolders->setVisible(false);
    QAction *favouritesPage = item("favouritesPageAction", QStringLiteral("收藏与阅读记录"));
    connect(m_favouriteAction, &QAction::triggered, this, &PoemPane::favouriteToggleRequested);
    m_menu->addSeparator()->setObjectName(QStringLiteral("shareSeparator"));
    QAction *print = item("printAction", QStringLiteral("打印…"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    addAction(print);
    QAction *pdf = item("pdfAction", QStringLiteral("导出PDF…"));
    QAction *share = item("cardAction", QStringLiteral("分享图片…"));
    connect(print, &QAction::triggered, this, &PoemPane::printRequested);
    connect(pdf, &QAction::triggered, this, &PoemPane::pdfRequested);
    connect(share, &QAction::triggered, this, &PoemPane::cardRequested);
    m_menu->addSeparator()->setObjectName(QStringLiteral("readingSeparator"));
    m_readingAction = item("readingModeAction", QStringLiteral("显示拼音"));
    m_readingAction->setCheckable(true);
    m_readingAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    m_readingAction->setChecked(Settings().readingMode());
    addAction(m_readingAction);
    QAction *cipu = item("cipuAction", QStringLiteral("词谱…"));
    connect(cipu, &QAction::triggered, this, [this] { emit cipuRequested(shownTune(), -1); });
    connect(m_readingAction, &QAction::triggered, this, [this](bool on) {
        Settings().setReadingMode(on);
        emit readingModeChanged(on);
    });
    // 查韵: the rhyme dictionary on the character chosen (app/rhymedictionary).
    m_menu->addSeparator()->setObjectName(QStringLiteral("rhymeSeparator"));
    QAction *rhyme = item("rhymeAction", QStringLiteral("查韵"));
    connect(rhyme, &QAction::triggered, this, &PoemPane::lookUpRhyme);
    // 检测格律: the user's own verse read as the reading mode reads a poem (app/checkerwindow).
    QAction *checker = item("checkerAction", QStringLiteral("检测格律…"));
    checker->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    addAction(checker);
    connect(checker, &QAction::triggered, this,
            [this] { guarded(this, [this] { openChecker(); }); });
    m_poemActions = {m_favouriteAction, print, pdf, share};
    for (QAction *action : std::as_const(m_poemActions))
        action->setEnabled(false);
    connect(favouritesPage, &QAction::triggered, this, &PoemPane::favouritesPageRequested);

    // The text size: Ctrl+= and Ctrl+- step it, Ctrl+0 goes back to 16 pixels, and the
    // wheel with Ctrl held over the view steps it too.
    const auto shortcut = [this](QKeySequence keys, int step) {
        auto *sc = new QShortcut(keys, this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, [this, step] {
            setTextPixels(step == 0 ? defaultTextPixels : textPixels() + step);
        });
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), 2);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), 2);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), -2);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), 0);
    m_view->viewport()->installEventFilter(this);
    readingpage::watchView(*m_view); // the notes and the copy key over the reading mode's cells
    m_view->viewport()->setMouseTracking(true); // the hand over a ci's legend
    const int kept = Settings().textPixels();
    if (kept != defaultTextPixels)
        setTextPixels(kept);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_menuCharacter = characterAt(pos);
        m_menu->popup(m_view->viewport()->mapToGlobal(pos));
    });
    connect(copy, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(selectedText()); });
    connect(selectAll, &QAction::triggered, m_view, &QTextEdit::selectAll);
    connect(lookUp, &QAction::triggered, this, [this] { emit lookUpRequested(selectedText()); });
    connect(copyPoem, &QAction::triggered, this, &PoemPane::copyWholePoem);
    connect(about, &QAction::triggered, this, &PoemPane::aboutRequested);

    // The poem the reader shows, and what this pane does with it.
    connect(&m_reader, &Reader::poemOpening, this, [this](const Poem &poem) {
        setHeading(headingOf(poem));
        // The content request's own text stays in the view where the content file has no
        // row for the work (or cannot be read): it tells a damaged catalogue from an empty
        // poem.
        showText(poem.contentRequest);
    });
    connect(&m_reader, &Reader::poemShown, this, &PoemPane::showPoem);
    connect(m_poemView, &PoemView::otherTextChosen, &m_reader, &Reader::showWork);
    connect(&m_library, &Library::shownFavouriteChanged, this, [this](bool favourite) {
        setFavouriteState(true, favourite);
        const QStringList folders = m_library.shownFavouriteFolders();
        m_favouriteFolders->setText(QStringLiteral("已收藏于：") +
                                    folders.join(QStringLiteral("、")));
        m_favouriteFolders->setVisible(!folders.isEmpty());
    });
    connect(this, &PoemPane::readingModeChanged, this, &PoemPane::showReadingMode);
    connect(this, &PoemPane::printRequested, this, [this] {
        guarded(window(), [this] {
            if (const Poem *poem = m_reader.shownPoem())
                poemoutput::print(window(), *poem);
        });
    });
    connect(this, &PoemPane::pdfRequested, this, [this] {
        guarded(window(), [this] {
            if (const Poem *poem = m_reader.shownPoem())
                poemoutput::exportPdf(window(), *poem);
        });
    });
    connect(this, &PoemPane::cardRequested, this, [this] {
        guarded(window(), [this] {
            if (const Poem *poem = m_reader.shownPoem())
                poemoutput::shareCard(window(), *poem);
        });
    });
}

const QString &PoemPane::highlightTerm() const {
    return m_reader.highlightTerm();
}

void PoemPane::setHighlightTerm(const QString &term) {
    m_reader.setHighlightTerm(term);
}

void PoemPane::showPoem(const Poem &poem) {
    if (poem.hasContent)
        showText(poemtext::normalise(poemtext::compose(poem)));
    markHighlightTerm();
}

void PoemPane::followReadingMode(const Poem &poem) {
    if (poem.hasContent && readingMode())
        showReadingMode();
    m_poemView->showOtherTexts(poem.otherTexts);
}

void PoemPane::showReadingMode() {
    const Poem *poem = m_reader.shownPoem();
    if (!poem || !poem->hasContent)
        return;
    if (!readingMode()) {
        showText(poemtext::normalise(poemtext::compose(*poem)));
        markHighlightTerm();
        m_poemView->showOtherTexts(poem->otherTexts);
        return;
    }
    if (!readingpage::fits(*poem)) {
        // The view holds the plain text already, and the choice stays: the next poem of a
        // usual length is shown with its readings.
        emit readingModeDeclined(
            QStringLiteral("作品过长（%1字，拼音只显示%2字以内的作品），以原文显示。")
                .arg(poem->title.size() + poem->text.size())
                .arg(readingpage::maxCharacters));
        return;
    }
    // None where they could not be read: the reader said why, and the plain text stays.
    const std::optional<tone::CatalogueTones> tones = m_reader.shownTones();
    if (tones)
        showReading(*poem, *tones);
}

// The character under a point of the view, where it is a character of the text (in the
// reading mode, not a reading or a mark); empty elsewhere.
QString PoemPane::characterAt(const QPoint &pos) const {
    if (m_reading) {
        const readingpage::ShownCell cell = readingpage::cellUnder(*m_view, pos);
        if (cell.position >= 0)
            return cell.label ? QString() : cell.character;
    }
    QTextCursor cursor = m_view->cursorForPosition(pos);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    if (m_reading)
        text = readingpage::selectedText(cursor);
    return text;
}

void PoemPane::openChecker() {
    if (!m_checker) {
        m_checker = new CheckerWindow(window());
        // Where the user left it; the first time, over the middle of the main window.
        windowgeometry::placeToolWindow(*m_checker, *window());
    }
    m_checker->show();
    m_checker->raise();
    m_checker->activateWindow();
}

// 查韵: the selection's first character, else the one the menu was opened on.
void PoemPane::lookUpRhyme() {
    if (!m_rhymeDictionary)
        m_rhymeDictionary = new RhymeDictionary(window(), m_reader);
    const QString selected = selectedText();
    m_rhymeDictionary->lookUp(selected.isEmpty() ? m_menuCharacter : selected);
}

// The selection as plain text, its paragraph breaks as line breaks; in the reading mode
// without the readings and tones.
QString PoemPane::selectedText() const {
    if (m_reading)
        return readingpage::selectedText(m_view->textCursor());
    return m_view->textCursor().selectedText().replace(QChar::ParagraphSeparator,
                                                       QLatin1Char('\n'));
}

void PoemPane::copyWholePoem() {
    // One line ending throughout: the view's, made the platform's.
    QString text = (m_reading ? m_reading->page.plainText() : m_view->toPlainText()) +
                   QStringLiteral("\n数据来源：墨澜吟苑");
#ifdef Q_OS_WIN
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    QApplication::clipboard()->setText(text);
    messages::information(window(), QStringLiteral("已经成功复制到剪贴板！发给你的好友吧"));
}

void PoemPane::setFavouriteState(bool poemShown, bool favourite) {
    for (QAction *action : std::as_const(m_poemActions))
        action->setEnabled(poemShown);
    m_favouriteAction->setText(favourite ? QStringLiteral("取消收藏") : QStringLiteral("收藏本诗"));
}

int PoemPane::textPixels() const {
    return m_view->font().pixelSize();
}

void PoemPane::setTextPixels(int pixels) {
    pixels = std::clamp(pixels, Settings::leastTextPixels, Settings::mostTextPixels);
    QFont font = m_view->font();
    if (font.pixelSize() == pixels)
        return;
    font.setPixelSize(pixels);
    m_view->setFont(font);
    if (m_reading)
        buildReading();
    Settings().setTextPixels(pixels);
}

bool PoemPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view->viewport() && event->type() == QEvent::Resize && m_reading &&
        m_reading->page.rowBreaks(readingWidth(), m_view->font()) != m_reading->rowBreaks)
        buildReading();
    // A ci's legend links to its tune in the 词谱 window.
    if (watched == m_view->viewport() && m_reading && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QString href = m_view->anchorAt(mouse->position().toPoint());
        const QString tune = readingpage::Page::tuneOfLink(href);
        if (mouse->button() == Qt::LeftButton && !tune.isEmpty() &&
            !m_view->textCursor().hasSelection())
            emit cipuRequested(tune, readingpage::Page::patternOfLink(href));
    }
    if (watched == m_view->viewport() && m_reading && event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool link = !m_view->anchorAt(mouse->position().toPoint()).isEmpty();
        m_view->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                setTextPixels(textPixels() + (delta > 0 ? 2 : -2));
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

QString PoemPane::shownTune() const {
    if (m_reading)
        return m_reading->page.ciTune();
    const Poem *poem = m_reader.shownPoem();
    if (!poem || poem->genre.trimmed() != u"词")
        return {};
    const cipu::Tune *tune = cipu::tuneOfTitle(poem->title);
    return tune ? tune->name() : QString();
}

void PoemPane::setHeading(const QString &heading) {
    setTitle(heading);
}

void PoemPane::showText(const QString &text) {
    leaveReading();
    m_poemView->showOtherTexts({});
    m_view->clear();
    m_view->setCurrentCharFormat(QTextCharFormat());
    m_view->setPlainText(poemtext::forView(text));
}

void PoemPane::markHighlightTerm() {
    const QString &term = m_reader.highlightTerm();
    if (term.isEmpty())
        return;
    const WaitCursor wait;
    markOccurrences(*m_view, term, term);
}

void PoemPane::clearText() {
    leaveReading();
    m_poemView->showOtherTexts({});
    m_view->clear();
}

void PoemPane::showReadme(const QString &path) {
    leaveReading();
    m_poemView->showOtherTexts({});
    m_view->clear();
    loadReadme(*m_view, path);
}

QList<QWidget *> PoemPane::tabStops() const {
    return {m_view};
}

bool PoemPane::readingMode() const {
    return m_readingAction->isChecked();
}

void PoemPane::showReading(const Poem &poem, const tone::CatalogueTones &tones) {
    m_reading.emplace(Reading{readingpage::Page(poem, tones, m_reader.highlightTerm()), {}});
    buildReading();
}

// The width the lines of the reading mode may take: the view's, less the document's margins
// and room for the text's own end.
int PoemPane::readingWidth() const {
    return m_view->viewport()->width() - 2 * int(m_view->document()->documentMargin()) - 4;
}

void PoemPane::buildReading() {
    m_reading->rowBreaks =
        m_reading->page.fill(*m_view->document(), readingWidth(), m_view->font());
    m_view->setAccessibleDescription(m_reading->page.accessible());
}

void PoemPane::leaveReading() {
    if (!m_reading)
        return;
    m_reading.reset();
    m_view->setAccessibleDescription(QString());
}
