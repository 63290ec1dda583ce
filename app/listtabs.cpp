#include "app/listtabs.h"

#include "app/anchors.h"
#include "app/datagrid.h"
#include "app/fittingtabs.h"
#include "app/listgrid.h"
#include "app/panesplitter.h"
#include "app/placeholderbox.h"
#include "app/poetfilter.h"
#include "app/widgetmaker.h"
#include "base/wordlists.h"
#include "service/reader.h"
#include "view/look.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QResizeEvent>
#include <QTabWidget>

namespace {

constexpr QSize pageSize{249, 409};
constexpr int designWidth = 273;

} // namespace

// Each grid's columns, in one place. Column 0 of every works list is the work's id: the
// grids read it, the user does not see it. The column of names or titles takes what the
// lists gain in width when the user widens them; a width the user gives a column stays
// over every reopening of the list.
struct ListTabs::Columns {
    QList<std::pair<int, int>> widths; // column, pixels
    bool hideId = false;
    int growing = 1; // the column of names or titles
};

namespace {

using Columns = ListTabs::Columns;
const Columns resultColumns{{{1, 155}, {2, 55}}, true};
const Columns poetColumns{{{0, 155}}, false, 0};
const Columns poetWorkColumns{{}, true};
// The id of 浏览全部 shows until the user first brings another page to the front.
const Columns allWorkColumns{{{1, 155}, {2, 55}}, false};

// Gives the grid its list's widths, the column of names or titles `growth` wider, then the
// widths the user chose; where it is wider than its design, the columns share the room.
void applyColumns(DataGrid *grid, const Columns &columns, int growth) {
    // Every column is set, so that the room is shared from the list's own widths each time.
    for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
        grid->setColumnWidth(c, grid->horizontalHeader()->defaultSectionSize());
    bool grown = false;
    for (const auto &[column, px] : columns.widths) {
        grown = grown || column == columns.growing;
        grid->setColumnWidth(column, px + (column == columns.growing ? growth : 0));
    }
    if (!grown)
        grid->setColumnWidth(columns.growing,
                             grid->horizontalHeader()->defaultSectionSize() + growth);
    if (columns.hideId)
        grid->setColumnHidden(0, true);
    grid->applyChosenWidths();
    grid->shareRoom(columns.growing, growth, growth);
}

} // namespace

void ListTabs::apply(DataGrid *grid, const Columns &columns) {
    m_laidOut.insert(grid);
    applyColumns(grid, columns, m_growth);
}

void ListTabs::resizeEvent(QResizeEvent *event) {
    QGroupBox::resizeEvent(event);
    // The width changes only as the user moves the splitter beside the lists.
    const int growth = std::max(0, width() - designWidth);
    if (growth == m_growth)
        return;
    const int grown = growth - m_growth;
    m_growth = growth;
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_titleFilter, m_results, m_poets, m_poetWorks, m_poetSplitter, m_poetFilter}) {
        if (control)
            m_anchors->moveEdge(control, Anchors::Right, growth);
    }
    for (const auto &[grid, columns] : {std::pair{m_results, &resultColumns},
                                        {m_poets, &poetColumns},
                                        {m_poetWorks, &poetWorkColumns},
                                        {m_allWorks, &allWorkColumns}}) {
        if (m_laidOut.contains(grid)) {
            applyColumns(grid, *columns, growth);
        } else {
            // Not laid out by its list yet: its title column grows from where it was set.
            const int before = grid->listWidth(columns->growing);
            grid->setColumnWidth(columns->growing, before + grown);
            grid->applyChosenWidths();
            grid->shareRoom(columns->growing, growth, growth);
        }
    }
    for (const auto &follow : std::as_const(m_pageGrowth))
        follow(growth);
}

ListTabs::ListTabs(QWidget *parent, Reader &reader)
    : QGroupBox(parent), m_reader(reader), m_anchors(new Anchors(this)) {
    setObjectName(QStringLiteral("GroupBox1"));
    resize(273, 464); // the size its controls are placed in; Anchors keeps them there as it grows
    m_tabs = makeNamed<FittingTabWidget>(this, "PageControl1");
    m_tabs->setFont(look::sansSerif(13));
    m_anchors->attach(m_tabs, {8, 16, 257, 440}, Anchors::All, {273, 464});
    auto *resultsPage = makeNamed<QWidget>(nullptr, "TabSheet1");
    auto *dynastyPage = makeNamed<QWidget>(nullptr, "TabSheet2");
    auto *allWorksPage = makeNamed<QWidget>(nullptr, "TabSheet3");
    m_tabs->addTab(resultsPage, QStringLiteral("检索结果"));
    m_tabs->addTab(dynastyPage, QStringLiteral("按朝代检索"));
    m_tabs->addTab(allWorksPage, QStringLiteral("浏览全部"));
    m_tabs->setCurrentIndex(AllWorksPage);

    const int topLeft = Anchors::Left | Anchors::Top;
    m_titleFilter = new PlaceholderBox(resultsPage, "Edit1", QStringLiteral("请输入作品名称"),
                                       QStringLiteral("按作品名称筛选"));
    m_anchors->attach(m_titleFilter, {8, 4, 233, 24}, topLeft, pageSize);
    m_results =
        makeListGrid(resultsPage, "DBGridEh4", reader.listModel(Reader::List::Results, this),
                     "DataSource4", 16, 11, QStringLiteral("检索结果列表"));
    m_anchors->attach(m_results, {8, 31, 233, 377}, topLeft | Anchors::Bottom, pageSize);

    m_dynasties = makeNamed<QListWidget>(dynastyPage, "ListBox1");
    m_dynasties->setFont(look::songti(16));
    m_dynasties->addItems(wordlists::dynasties());
    m_dynasties->setUniformItemSizes(true);
    m_dynasties->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; padding: 0px; }"));
    m_dynasties->setAccessibleName(QStringLiteral("朝代列表"));
    m_anchors->attach(m_dynasties, {0, 4, 57, 404}, topLeft | Anchors::Bottom, pageSize);
    m_poets = makeListGrid(dynastyPage, "DBGridEh2", reader.listModel(Reader::List::Poets, this),
                           "DataSource2", 13, 13, QStringLiteral("作者列表"));
    m_anchors->attach(m_poets, {64, 4, 177, 201}, topLeft, pageSize);
    m_poetWorks =
        makeListGrid(dynastyPage, "DBGridEh3", reader.listModel(Reader::List::PoetWorks, this),
                     "DataSource3", 13, 13, QStringLiteral("作者作品列表"));
    m_anchors->attach(m_poetWorks, {64, 208, 177, 198}, topLeft | Anchors::Bottom, pageSize);
    // Between the poets and their works, the gap they leave: dragging it gives one list the
    // other's height, each keeping room for a few rows.
    m_poetSplitter = new PaneSplitter(dynastyPage, "poetSplitter", *m_anchors, Qt::Vertical,
                                      {64, 205, 177, 3}, topLeft, pageSize);
    m_poetSplitter->setAccessibleName(QStringLiteral("作者列表与作品列表之间的分隔条"));
    m_poetSplitter->addPane(m_poets, Anchors::Bottom);
    m_poetFilter = new PoetFilter(dynastyPage, m_poets, *m_anchors);
    m_poetSplitter->addPane(m_poetWorks, Anchors::Top);
    m_poetSplitter->setRoom([dynastyPage] {
        constexpr int leastHeight = 60;
        return std::pair{leastHeight - 201,
                         std::max(leastHeight - 201, dynastyPage->height() - 211 - leastHeight)};
    });

    m_allWorks =
        makeListGrid(allWorksPage, "DBGridEh1", reader.listModel(Reader::List::AllWorks, this),
                     "DataSource1", 16, 13, QStringLiteral("全部作品列表"));
    m_anchors->attach(m_allWorks, {8, 4, 233, 401}, Anchors::All, pageSize);
    for (DataGrid *works : {m_results, m_poetWorks, m_allWorks})
        works->setResizableFrom(1); // the id keeps its width

    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (!m_programChangesPage)
            m_allWorks->setColumnHidden(0, true);
        emit pageShown(m_tabs->currentWidget());
    });
    for (DataGrid *works : {m_allWorks, m_poetWorks, m_results})
        connect(works, &DataGrid::cellClicked, this, [this, works] { chooseWork(works); });
    connect(m_poets, &DataGrid::cellClicked, this, [this] {
        if (m_poets->currentIndex().isValid())
            emit poetChosen(m_poets->currentKey());
    });
    connect(m_titleFilter, &QLineEdit::textChanged, this, &ListTabs::titleFilterChanged);
    // A mouse click picks an item; moving the selection with the keyboard does too.
    connect(m_dynasties, &QListWidget::itemClicked, this, &ListTabs::chooseDynasty);
    connect(m_dynasties, &QListWidget::currentRowChanged, this, [this] {
        // Focus entering the list makes an item current without selecting it: no pick.
        const QListWidgetItem *item = m_dynasties->currentItem();
        if (QApplication::mouseButtons() == Qt::NoButton && item && item->isSelected())
            chooseDynasty();
    });

    // What the user picks here, the reader lists; what the reader lists, the grids show.
    connect(this, &ListTabs::dynastyChosen, &m_reader, &Reader::listDynastyPoets);
    connect(this, &ListTabs::poetChosen, &m_reader, &Reader::listPoetWorks);
    connect(this, &ListTabs::titleFilterChanged, &m_reader, &Reader::filterTitles);
    connect(this, &ListTabs::workChosen, &m_reader, &Reader::showWork);
    connect(&m_reader, &Reader::startListsOpened, this, &ListTabs::startListsOpened);
    connect(&m_reader, &Reader::resultsOpened, this, &ListTabs::resultsOpened);
    connect(&m_reader, &Reader::poetsOpened, this, &ListTabs::poetsOpened);
    connect(&m_reader, &Reader::poetWorksOpened, this, &ListTabs::poetWorksOpened);
    connect(&m_reader, &Reader::resultsReordered, this,
            [this] { apply(m_results, resultColumns); });
    addOrderMenus();
}

void ListTabs::addOrderMenus() {
    // One action in both menus: the order is the user's, for every list it applies to.
    m_fameOrder = new QAction(QStringLiteral("按热度排序"), this);
    m_fameOrder->setObjectName(QStringLiteral("fameOrderAction"));
    m_fameOrder->setCheckable(true);
    m_fameOrder->setChecked(m_reader.fameOrder());
    connect(m_fameOrder, &QAction::triggered, &m_reader, &Reader::setFameOrder);
    for (const auto &[grid, name] :
         {std::pair{m_results, "resultsMenu"}, std::pair{m_poetWorks, "poetWorksMenu"}}) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        menu->addAction(m_fameOrder);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        // A structured binding is no variable a lambda may capture (C++20): name a copy.
        DataGrid *const owner = grid;
        connect(
            owner, &QWidget::customContextMenuRequested, this,
            [owner, menu](const QPoint &pos) { menu->popup(owner->viewport()->mapToGlobal(pos)); });
    }
}

void ListTabs::chooseWork(DataGrid *grid) {
    bool isId = false;
    const qint64 id = grid->currentKey().toLongLong(&isId);
    if (isId)
        emit workChosen(id);
}

void ListTabs::chooseDynasty() {
    if (const QListWidgetItem *item = m_dynasties->currentItem())
        emit dynastyChosen(item->text());
}

void ListTabs::showPage(int page) {
    m_programChangesPage = true;
    m_tabs->setCurrentIndex(page);
    m_programChangesPage = false;
}

void ListTabs::showPage(QWidget *page) {
    showPage(m_tabs->indexOf(page));
}

void ListTabs::addPage(QWidget *page, const QString &title, std::function<void(int)> followWidth) {
    m_tabs->addTab(page, title);
    if (followWidth) {
        followWidth(m_growth);
        m_pageGrowth.append(std::move(followWidth));
    }
}

void ListTabs::startListsOpened() {
    apply(m_poets, poetColumns);
    apply(m_allWorks, allWorkColumns);
    apply(m_poetWorks, poetWorkColumns);
    // The result list starts with its id hidden and its other columns as wide as the grid
    // makes them; the first search gives them their widths.
    m_results->setColumnHidden(0, true);
}

void ListTabs::resultsOpened(bool found) {
    apply(m_results, resultColumns);
    if (found)
        showPage(ResultsPage);
}

void ListTabs::poetsOpened() {
    apply(m_poets, poetColumns);
}

void ListTabs::poetWorksOpened() {
    apply(m_poetWorks, poetWorkColumns);
}

QList<QWidget *> ListTabs::tabStops() const {
    return {m_tabs, m_results, m_titleFilter, m_dynasties, m_poets, m_poetWorks, m_allWorks};
}
