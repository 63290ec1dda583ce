// The main window's controls, places, texts, fonts and anchors.
#include "app/anchors.h"
#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "catalogue/querymodel.h"
#include "settings.h"
#include "view/look.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr QSize clientSize{807, 585};
constexpr QSize pageSize{249, 409};

template <typename Widget> Widget *make(QWidget *parent, const char *name) {
    auto *w = new Widget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QStringList items(std::initializer_list<const char16_t *> texts) {
    QStringList out;
    for (const char16_t *t : texts)
        out.append(QString::fromUtf16(t));
    return out;
}

const QStringList &dynasties() {
    static const QStringList list =
        items({u"秦", u"汉", u"魏晋", u"南北", u"隋", u"唐", u"五代", u"宋", u"辽", u"金", u"元",
               u"明", u"清", u"近代", u"现代"});
    return list;
}

QComboBox *dropDown(QWidget *parent, const char *name, const QStringList &list) {
    auto *box = make<QComboBox>(parent, name);
    box->setEditable(false);
    box->setFont(look::sansSerif(13));
    box->addItems(list);
    box->setCurrentIndex(0);
    return box;
}

QLineEdit *placeholderBox(QWidget *parent, const char *name, const QString &text,
                          const QString &accessible) {
    auto *edit = make<QLineEdit>(parent, name);
    edit->setText(text);
    edit->setFont(look::sansSerif(13));
    look::setTextColour(edit, look::purple);
    edit->setAccessibleName(accessible);
    return edit;
}

} // namespace

void MainWindow::setupWindow() {
    setObjectName(QStringLiteral("fsici"));
    setWindowTitle(QStringLiteral("墨澜吟苑  (104862首诗词)"));
    setFont(look::sansSerif(11));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    resize(clientSize);
    move(467, 154);
    m_anchors = new Anchors(this);

    // The controls sit on a canvas that is never smaller than the design, so every control
    // stays whole. The window is no smaller either, except on a screen that cannot hold it:
    // there the canvas scrolls instead of squeezing its controls into each other.
    setMinimumSize(clientSize);
    auto *scroller = make<QScrollArea>(this, "canvasScroller");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus);
    canvas = make<QWidget>(nullptr, "canvas");
    canvas->setMinimumSize(clientSize);
    canvas->setAutoFillBackground(true);
    canvas->setBackgroundRole(QPalette::Button);
    scroller->setWidget(canvas);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroller);

    quickSearchGroup = make<QGroupBox>(canvas, "GroupBox3");
    quickSearchGroup->setTitle(QStringLiteral("快速检索"));
    m_anchors->attach(quickSearchGroup, {8, 8, 369, 81}, Anchors::Left | Anchors::Top, clientSize);
    advancedSearchGroup = make<QGroupBox>(canvas, "GroupBox4");
    advancedSearchGroup->setTitle(QStringLiteral("高级搜索"));
    m_anchors->attach(advancedSearchGroup, {384, 8, 417, 81},
                      Anchors::Left | Anchors::Top | Anchors::Right, clientSize);
    listsGroup = make<QGroupBox>(canvas, "GroupBox1");
    m_anchors->attach(listsGroup, {8, 96, 273, 464}, Anchors::Left | Anchors::Top | Anchors::Bottom,
                      clientSize);
    poemGroup = make<QGroupBox>(canvas, "GroupBox2");
    poemGroup->setTitle(QStringLiteral("墨澜吟苑"));
    m_anchors->attach(poemGroup, {288, 96, 515, 464}, Anchors::All, clientSize);
    statusStrip = make<QFrame>(canvas, "Panel1");
    statusStrip->setFrameShape(QFrame::NoFrame);
    m_anchors->attach(statusStrip, {0, 565, 807, 20},
                      Anchors::Left | Anchors::Right | Anchors::Bottom, clientSize);
    // The window's font, given to each part on the canvas: under a style sheet a font does
    // not pass through the scroll area's viewport to the canvas's children.
    for (QWidget *part :
         {static_cast<QWidget *>(quickSearchGroup), static_cast<QWidget *>(advancedSearchGroup),
          static_cast<QWidget *>(listsGroup), static_cast<QWidget *>(poemGroup),
          static_cast<QWidget *>(statusStrip)})
        part->setFont(font());
}

void MainWindow::fitOnScreen(const QRect &available) {
    const QMargins frame(8, 31, 8, 8); // a usual title bar and border, before the window has one
    if (available.contains(geometry().marginsAdded(frame)))
        return;
    const QSize room(available.width() - frame.left() - frame.right(),
                     available.height() - frame.top() - frame.bottom());
    setMinimumSize(minimumSize().boundedTo(room));
    resize(size().boundedTo(room));
    move(available.topLeft() + QPoint(frame.left(), frame.top()));
}

void MainWindow::setupQuickSearch() {
    const QSize box{369, 81};
    enterLabel = make<QLabel>(quickSearchGroup, "Label1");
    enterLabel->setText(QStringLiteral("请输入："));
    enterLabel->setFont(look::songti(19));
    look::setTextColour(enterLabel, look::navy);
    m_anchors->attach(enterLabel, {24, 44, 76, 19}, Anchors::Left | Anchors::Top, box);

    quickSearchBox = make<QLineEdit>(quickSearchGroup, "eso");
    quickSearchBox->setFont(look::sansSerif(16));
    quickSearchBox->setAccessibleName(QStringLiteral("快速检索内容"));
    m_anchors->attach(quickSearchBox, {104, 40, 145, 28}, Anchors::Left | Anchors::Top, box);

    findButton = make<QPushButton>(quickSearchGroup, "Button1");
    findButton->setText(QStringLiteral("查找"));
    findButton->setFont(look::songti(16));
    look::setTextColour(findButton, look::navy);
    m_anchors->attach(findButton, {264, 34, 81, 34}, Anchors::Left | Anchors::Top, box);

    // Each control is given its font: under the application's style sheet a control does
    // not inherit its parent's.
    byTitle = make<QRadioButton>(quickSearchGroup, "r1");
    byTitle->setFont(font());
    byTitle->setText(QStringLiteral("标题"));
    byTitle->setChecked(true);
    m_anchors->attach(byTitle, {72, 18, 57, 17}, Anchors::Left | Anchors::Top, box);
    byAuthor = make<QRadioButton>(quickSearchGroup, "r3");
    byAuthor->setFont(font());
    byAuthor->setText(QStringLiteral("作者"));
    m_anchors->attach(byAuthor, {136, 18, 57, 17}, Anchors::Left | Anchors::Top, box);
    byContent = make<QRadioButton>(quickSearchGroup, "r2");
    byContent->setFont(font());
    byContent->setText(QStringLiteral("内容"));
    m_anchors->attach(byContent, {200, 18, 57, 17}, Anchors::Left | Anchors::Top, box);
}

void MainWindow::setupAdvancedSearch() {
    const QSize box{417, 81};
    QStringList dynastyItems = dynasties();
    dynastyItems.prepend(QStringLiteral("朝代不限"));
    dynastyChoice = dropDown(advancedSearchGroup, "cd", dynastyItems);
    m_anchors->attach(dynastyChoice, {56, 16, 81, 24}, Anchors::Left | Anchors::Top, box);
    genreChoice =
        dropDown(advancedSearchGroup, "tc",
                 items({u"体裁不限", u"五律", u"七绝", u"七律", u"五古", u"乐府", u"五排", u"五绝",
                        u"七古", u"杂言", u"散曲", u"七言", u"四古", u"五言", u"七排", u"六古"}));
    m_anchors->attach(genreChoice, {144, 16, 81, 24}, Anchors::Left | Anchors::Top, box);
    categoryChoice =
        dropDown(advancedSearchGroup, "lb",
                 items({u"类别不限", u"怀古", u"记时", u"静物", u"动物", u"山水", u"酬赠",
                        u"答谢",     u"边塞", u"送别", u"记景", u"羁旅", u"田园", u"论人生",
                        u"记物",     u"闺情", u"题物", u"记人", u"代简", u"论政", u"留别",
                        u"记兵",     u"记事", u"人民", u"怀人", u"题画", u"记游", u"抒怀"}));
    m_anchors->attach(categoryChoice, {232, 16, 81, 24}, Anchors::Left | Anchors::Top, box);

    authorLabel = make<QLabel>(advancedSearchGroup, "Label2");
    authorLabel->setText(QStringLiteral("作者："));
    authorLabel->setFont(look::sansSerif(13));
    m_anchors->attach(authorLabel, {16, 51, 36, 16}, Anchors::Left | Anchors::Top, box);
    authorBox = placeholderBox(advancedSearchGroup, "zz", QStringLiteral("包含字"),
                               QStringLiteral("作者包含的字"));
    m_anchors->attach(authorBox, {56, 48, 81, 24}, Anchors::Left | Anchors::Top, box);
    titleLabel = make<QLabel>(advancedSearchGroup, "Label3");
    titleLabel->setText(QStringLiteral("标题："));
    titleLabel->setFont(look::sansSerif(13));
    m_anchors->attach(titleLabel, {152, 51, 36, 16}, Anchors::Left | Anchors::Top, box);
    titleBox = placeholderBox(advancedSearchGroup, "bt", QStringLiteral("包含字"),
                              QStringLiteral("标题包含的字"));
    m_anchors->attach(titleBox, {200, 48, 113, 24}, Anchors::Left | Anchors::Top, box);

    searchButton = make<QToolButton>(advancedSearchGroup, "SpeedButton1");
    searchButton->setText(QStringLiteral("搜索"));
    searchButton->setFont(look::songti(16));
    searchButton->setFocusPolicy(Qt::NoFocus);
    look::setTextColour(searchButton, look::navy);
    m_anchors->attach(searchButton, {328, 24, 73, 41}, Anchors::Left | Anchors::Top, box);
}

void MainWindow::setupLists() {
    listTabs = make<QTabWidget>(listsGroup, "PageControl1");
    listTabs->setFont(look::sansSerif(13));
    m_anchors->attach(listTabs, {8, 16, 257, 440}, Anchors::All, {273, 464});
    resultsPage = make<QWidget>(nullptr, "TabSheet1");
    byDynastyPage = make<QWidget>(nullptr, "TabSheet2");
    allWorksPage = make<QWidget>(nullptr, "TabSheet3");
    listTabs->addTab(resultsPage, QStringLiteral("检索结果"));
    listTabs->addTab(byDynastyPage, QStringLiteral("按朝代检索"));
    listTabs->addTab(allWorksPage, QStringLiteral("浏览全部"));
    listTabs->setCurrentIndex(2);

    const auto grid = [this](QWidget *page, const char *name, Query &slot, QueryModel *&source,
                             const char *sourceName, int dataPx, int titlePx,
                             const QString &accessible) {
        auto *g = make<DataGrid>(page, name);
        source = new QueryModel(slot, this);
        source->setObjectName(QLatin1String(sourceName));
        g->setQueryModel(source);
        g->setFont(look::sansSerif(dataPx));
        g->horizontalHeader()->setFont(look::sansSerif(titlePx));
        g->verticalHeader()->setDefaultSectionSize(QFontMetrics(g->font()).height() + 4);
        g->setAccessibleName(accessible);
        return g;
    };

    titleFilterBox = placeholderBox(resultsPage, "Edit1", QStringLiteral("请输入作品名称"),
                                    QStringLiteral("按作品名称筛选"));
    m_anchors->attach(titleFilterBox, {8, 4, 233, 24}, Anchors::Left | Anchors::Top, pageSize);
    resultGrid = grid(resultsPage, "DBGridEh4", resultQuery, resultModel, "DataSource4", 16, 11,
                      QStringLiteral("检索结果列表"));
    m_anchors->attach(resultGrid, {8, 31, 233, 377}, Anchors::Left | Anchors::Top | Anchors::Bottom,
                      pageSize);

    dynastyList = make<QListWidget>(byDynastyPage, "ListBox1");
    dynastyList->setFont(look::songti(16));
    dynastyList->addItems(dynasties());
    dynastyList->setUniformItemSizes(true);
    dynastyList->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; padding: 0px; }"));
    dynastyList->setAccessibleName(QStringLiteral("朝代列表"));
    m_anchors->attach(dynastyList, {0, 4, 57, 404}, Anchors::Left | Anchors::Top | Anchors::Bottom,
                      pageSize);
    poetGrid = grid(byDynastyPage, "DBGridEh2", poetsQuery, poetsModel, "DataSource2", 13, 13,
                    QStringLiteral("作者列表"));
    m_anchors->attach(poetGrid, {64, 4, 177, 201}, Anchors::Left | Anchors::Top, pageSize);
    poetWorksGrid = grid(byDynastyPage, "DBGridEh3", poetWorksQuery, poetWorksModel, "DataSource3",
                         13, 13, QStringLiteral("作者作品列表"));
    m_anchors->attach(poetWorksGrid, {64, 208, 177, 198},
                      Anchors::Left | Anchors::Top | Anchors::Bottom, pageSize);

    allWorksGrid = grid(allWorksPage, "DBGridEh1", allWorksQuery, allWorksModel, "DataSource1", 16,
                        13, QStringLiteral("全部作品列表"));
    m_anchors->attach(allWorksGrid, {8, 4, 233, 401}, Anchors::All, pageSize);
}

void MainWindow::setupView() {
    poemView = make<QTextEdit>(poemGroup, "rc");
    poemView->setReadOnly(true);
    poemView->setLineWrapMode(QTextEdit::WidgetWidth);
    poemView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    poemView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    poemView->setFont(look::songti(16));
    QPalette palette = poemView->palette();
    palette.setColor(QPalette::Base, look::viewBackground);
    poemView->setPalette(palette);
    poemView->setAccessibleName(QStringLiteral("诗词内容"));
    poemView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_anchors->attach(poemView, {8, 24, 499, 432}, Anchors::All, {515, 464});
}

void MainWindow::setupStatusStrip() {
    const QSize strip{807, 20};
    statusLabel = make<QLabel>(statusStrip, "Label4");
    statusLabel->setFont(font());
    // Catalogue and network text is shown as it is, never read as markup.
    statusLabel->setTextFormat(Qt::PlainText);
    m_anchors->attach(statusLabel, {8, 0, 273, 18}, Anchors::Left | Anchors::Top, strip);

    tickerLabel = make<QLabel>(statusStrip, "Label15");
    tickerLabel->setText(QUrl(QString::fromUtf8(settings::vendorSite)).host());
    tickerLabel->setFont(look::songti(13));
    tickerLabel->setTextFormat(Qt::PlainText);
    tickerLabel->setCursor(Qt::PointingHandCursor);
    look::setTextColour(tickerLabel, look::navy);
    m_anchors->attach(tickerLabel, {294, 0, 307, 16}, Anchors::Left | Anchors::Top, strip);

    homePageLink = make<QLabel>(statusStrip, "Label6");
    homePageLink->setText(QStringLiteral("官方主页"));
    homePageLink->setFont(look::sansSerif(11));
    homePageLink->setCursor(Qt::PointingHandCursor);
    look::setTextColour(homePageLink, look::navy);
    m_anchors->attach(homePageLink, {742, 0, 65, 16}, Anchors::Top | Anchors::Right, strip);
}

void MainWindow::setupPopupMenu() {
    poemMenu = new QMenu(this);
    poemMenu->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const QString &caption) {
        QAction *action = poemMenu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    copyAction = item("N1", QStringLiteral("复制"));
    selectAllAction = item("N2", QStringLiteral("全选"));
    lookUpAction = item("N6", QStringLiteral("查诗词"));
    poemMenu->addSeparator()->setObjectName(QStringLiteral("N3"));
    copyPoemAction = item("N4", QStringLiteral("复制全诗词"));
    poemMenu->addSeparator()->setObjectName(QStringLiteral("N7"));
    aboutAction = item("N8", QStringLiteral("关于"));
    connect(poemView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { poemMenu->popup(poemView->viewport()->mapToGlobal(pos)); });
}

void MainWindow::setupTabOrder() {
    // Parents in their tab order (lists, view, quick search, advanced search), and
    // within each parent the controls in theirs.
    m_tabChain = {listTabs,       resultGrid,   titleFilterBox, dynastyList,    poetGrid,
                  poetWorksGrid,  allWorksGrid, poemView,       quickSearchBox, findButton,
                  byTitle,        byContent,    byAuthor,       dynastyChoice,  genreChoice,
                  categoryChoice, authorBox,    titleBox};
    for (qsizetype i = 1; i < m_tabChain.size(); ++i)
        setTabOrder(m_tabChain[i - 1], m_tabChain[i]);
}

namespace {

// Of a group of radio buttons only the chosen one is a tab stop; controls on pages not
// in front are skipped.
bool takesTabFocus(const QWidget *control) {
    if (!control->isVisible() || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    const auto *radio = qobject_cast<const QRadioButton *>(control);
    return !radio || !radio->autoExclusive() || radio->isChecked();
}

} // namespace

bool MainWindow::focusNextPrevChild(bool next) {
    // Qt's own chain gets caught in the page control's tab bar; the window walks its own.
    QWidget *focus = QApplication::focusWidget();
    if (focus && qobject_cast<QTabBar *>(focus))
        focus = focus->parentWidget();
    const qsizetype at = m_tabChain.indexOf(focus);
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    const qsizetype count = m_tabChain.size();
    for (qsizetype step = 1; step < count; ++step) {
        QWidget *candidate = m_tabChain[(at + (next ? step : count - step)) % count];
        if (takesTabFocus(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}
