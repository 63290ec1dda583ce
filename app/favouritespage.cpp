#include "app/favouritespage.h"

#include "app/anchors.h"
#include "app/datagrid.h"
#include "app/errorguard.h"
#include "app/listgrid.h"
#include "app/messages.h"
#include "app/widgetmaker.h"
#include "userdata/userstore.h"
#include "view/look.h"

#include <QInputDialog>
#include <QListWidget>
#include <QMenu>

namespace {

constexpr QSize pageSize{249, 409};

void setColumns(DataGrid *grid) {
    grid->setColumnHidden(0, true);
    for (const auto &[column, px] : {std::pair{1, 100}, {2, 50}, {3, 30}, {4, 105}})
        grid->setColumnWidth(column, px);
}

// The name typed, or nothing where the dialog was cancelled or the name cannot be a
// folder's (which is said).
QString askName(QWidget *parent, const QString &label, const QString &text = {}) {
    bool ok = false;
    const QString name = QInputDialog::getText(parent, messages::applicationTitle(), label,
                                               QLineEdit::Normal, text, &ok)
                             .trimmed();
    if (!ok)
        return {};
    if (const QString problem = UserStore::folderNameProblem(name); !problem.isEmpty()) {
        messages::warning(parent, QStringLiteral("收藏夹名字%1，没有改动。").arg(problem));
        return {};
    }
    return name;
}

} // namespace

FavouritesPage::FavouritesPage(QWidget *parent, UserStore &store)
    : QWidget(parent), m_store(store), m_anchors(new Anchors(this)) {
    setObjectName(QStringLiteral("favouritesPage"));
    setAccessibleName(QStringLiteral("收藏"));
    resize(pageSize);
    m_folders = makeNamed<QListWidget>(this, "favouriteFolders");
    m_folders->setFont(look::sansSerif(13));
    m_folders->setAccessibleName(QStringLiteral("收藏夹列表"));
    m_folders->setContextMenuPolicy(Qt::CustomContextMenu);
    m_anchors->attach(m_folders, {8, 4, 233, 76}, Anchors::Left | Anchors::Top, pageSize);
    m_favourites = addGrid("favouritesGrid", "favouritesSource", false, QStringLiteral("收藏列表"));
    m_anchors->attach(m_favourites, {8, 84, 233, 176}, Anchors::Left | Anchors::Top, pageSize);
    m_history = addGrid("historyGrid", "historySource", true, QStringLiteral("最近阅读列表"));
    m_anchors->attach(m_history, {8, 264, 233, 141}, Anchors::Left | Anchors::Top | Anchors::Bottom,
                      pageSize);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("favouritesMenu"));
    const auto item = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = m_menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this,
                [this, handler] { guarded(window(), [this, handler] { (this->*handler)(); }); });
    };
    item("newFolderAction", QStringLiteral("新建收藏夹…"), &FavouritesPage::makeFolder);
    item("renameFolderAction", QStringLiteral("重命名收藏夹…"), &FavouritesPage::renameFolder);
    item("deleteFolderAction", QStringLiteral("删除收藏夹"), &FavouritesPage::deleteFolder);
    m_menu->addSeparator();
    QAction *exportAction = m_menu->addAction(QStringLiteral("导出收藏与阅读记录…"));
    exportAction->setObjectName(QStringLiteral("exportAction"));
    connect(exportAction, &QAction::triggered, this, &FavouritesPage::exportRequested);
    QAction *importAction = m_menu->addAction(QStringLiteral("导入收藏与阅读记录…"));
    importAction->setObjectName(QStringLiteral("importAction"));
    connect(importAction, &QAction::triggered, this, &FavouritesPage::importRequested);
    m_menu->addSeparator();
    item("clearHistoryAction", QStringLiteral("清除阅读记录…"), &FavouritesPage::clearHistory);
    connect(m_folders, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_folders->viewport()->mapToGlobal(pos)); });
    connect(m_folders, &QListWidget::currentRowChanged, this,
            [this] { guarded(window(), [this] { listChosenFolder(); }); });
}

DataGrid *FavouritesPage::addGrid(const char *name, const char *sourceName, bool history,
                                  const QString &accessible) {
    DataGrid *grid =
        makeListGrid(this, name, history ? m_store.historyList() : m_store.favouritesList(),
                     sourceName, this, 13, 13, accessible);
    connect(grid, &DataGrid::cellClicked, this, [this, grid, history] {
        const QByteArray id = grid->currentKey();
        if (id.isEmpty())
            return;
        m_historyInUse = history;
        emit workChosen(id);
    });
    return grid;
}

void FavouritesPage::refresh() {
    refreshFolders();
    m_historyInUse = false;
    listHistory();
}

void FavouritesPage::poemOpened() {
    if (!m_historyInUse)
        listHistory();
}

void FavouritesPage::listHistory() {
    m_store.listHistory();
    setColumns(m_history);
}

void FavouritesPage::refreshFolders() {
    const qint64 chosen =
        m_folders->currentItem() ? m_folders->currentItem()->data(Qt::UserRole).toLongLong() : 0;
    const QList<UserStore::Folder> folders = m_store.folders();
    {
        const QSignalBlocker quiet(m_folders);
        m_folders->clear();
        for (const UserStore::Folder &folder : folders) {
            auto *entry = new QListWidgetItem(
                QStringLiteral("%1 (%2)").arg(folder.name).arg(folder.poems), m_folders);
            entry->setData(Qt::UserRole, folder.id);
            entry->setData(Qt::UserRole + 1, folder.name);
            if (folder.id == chosen)
                m_folders->setCurrentItem(entry);
        }
        if (!m_folders->currentItem() && m_folders->count() > 0)
            m_folders->setCurrentRow(0);
    }
    listChosenFolder();
}

qint64 FavouritesPage::chosenFolder() {
    const QListWidgetItem *item = m_folders->currentItem();
    return item ? item->data(Qt::UserRole).toLongLong() : m_store.defaultFolder();
}

void FavouritesPage::listChosenFolder() {
    m_store.listFavourites(chosenFolder());
    setColumns(m_favourites);
}

void FavouritesPage::makeFolder() {
    const QString name = askName(window(), QStringLiteral("新收藏夹的名字："));
    if (name.isEmpty())
        return;
    const qint64 id = m_store.addFolder(name);
    refresh();
    for (int row = 0; row < m_folders->count(); ++row) {
        if (m_folders->item(row)->data(Qt::UserRole).toLongLong() == id)
            m_folders->setCurrentRow(row);
    }
    emit changed();
}

void FavouritesPage::renameFolder() {
    const QListWidgetItem *item = m_folders->currentItem();
    if (!item)
        return;
    const QString name = askName(window(), QStringLiteral("收藏夹的新名字："),
                                 item->data(Qt::UserRole + 1).toString());
    if (name.isEmpty())
        return;
    m_store.renameFolder(item->data(Qt::UserRole).toLongLong(), name);
    refresh();
    emit changed();
}

void FavouritesPage::deleteFolder() {
    const QListWidgetItem *item = m_folders->currentItem();
    if (!item)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const QString name = item->data(Qt::UserRole + 1).toString();
    const bool empty = m_store.favouritesList().recordCount() == 0;
    if (!empty && !messages::confirm(
                      window(), QStringLiteral("收藏夹“%1”中还有作品，确定要删除它吗？").arg(name)))
        return;
    m_store.deleteFolder(id);
    refresh();
    emit changed();
}

void FavouritesPage::clearHistory() {
    if (!messages::confirm(window(), QStringLiteral("确定要清除全部阅读记录吗？")))
        return;
    m_store.clearHistory();
    refresh();
    emit changed();
}

QList<QWidget *> FavouritesPage::tabStops() const {
    return {m_folders, m_favourites, m_history};
}
