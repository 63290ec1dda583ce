#include "app/favouritespage.h"

#include "app/anchors.h"
#include "app/datagrid.h"
#include "app/errorguard.h"
#include "app/listgrid.h"
#include "app/messages.h"
#include "app/widgetmaker.h"
#include "base/apperror.h"
#include "service/reader.h"
#include "view/look.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QScopeGuard>
#include <memory>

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
    if (const QString problem = Reader::folderNameProblem(name); !problem.isEmpty()) {
        messages::warning(parent, QStringLiteral("收藏夹名字%1，没有改动。").arg(problem));
        return {};
    }
    return name;
}

} // namespace

FavouritesPage::FavouritesPage(QWidget *parent, Reader &reader)
    : QWidget(parent), m_reader(reader), m_anchors(new Anchors(this)) {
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
    connect(this, &FavouritesPage::exportRequested, this,
            [this] { guarded(window(), [this] { exportUserData(); }); });
    connect(this, &FavouritesPage::importRequested, this,
            [this] { guarded(window(), [this] { importUserData(); }); });

    connect(this, &FavouritesPage::workChosen, this,
            [this](qint64 id) { guarded(window(), [&] { m_reader.showWork(id); }); });

    // What the reader changes elsewhere shows here while the page is in front.
    connect(&m_reader, &Reader::favouritesChanged, this, [this] {
        if (isVisible())
            m_reader.relay([this] { refreshFolders(); });
    });
    connect(&m_reader, &Reader::historyChanged, this, [this] {
        if (isVisible())
            m_reader.relay([this] { poemOpened(); });
    });
}

void FavouritesPage::changedHere() {
    emit changed();
    m_reader.checkShownFavourite();
}

DataGrid *FavouritesPage::addGrid(const char *name, const char *sourceName, bool history,
                                  const QString &accessible) {
    DataGrid *grid = makeListGrid(
        this, name,
        m_reader.listModel(history ? Reader::List::History : Reader::List::Favourites, this),
        sourceName, 13, 13, accessible);
    connect(grid, &DataGrid::cellClicked, this, [this, grid, history] {
        bool isId = false;
        const qint64 id = grid->currentKey().toLongLong(&isId);
        if (!isId)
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
    m_reader.listHistory();
    setColumns(m_history);
}

void FavouritesPage::refreshFolders() {
    const qint64 chosen =
        m_folders->currentItem() ? m_folders->currentItem()->data(Qt::UserRole).toLongLong() : 0;
    const QList<Reader::Folder> folders = m_reader.folders();
    {
        const QSignalBlocker quiet(m_folders);
        m_folders->clear();
        for (const Reader::Folder &folder : folders) {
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
    return item ? item->data(Qt::UserRole).toLongLong() : m_reader.defaultFolder();
}

void FavouritesPage::listChosenFolder() {
    m_reader.listFavourites(chosenFolder());
    setColumns(m_favourites);
}

void FavouritesPage::makeFolder() {
    const QString name = askName(window(), QStringLiteral("新收藏夹的名字："));
    if (name.isEmpty())
        return;
    const qint64 id = m_reader.addFolder(name);
    refresh();
    for (int row = 0; row < m_folders->count(); ++row) {
        if (m_folders->item(row)->data(Qt::UserRole).toLongLong() == id)
            m_folders->setCurrentRow(row);
    }
    changedHere();
}

void FavouritesPage::renameFolder() {
    const QListWidgetItem *item = m_folders->currentItem();
    if (!item)
        return;
    const QString name = askName(window(), QStringLiteral("收藏夹的新名字："),
                                 item->data(Qt::UserRole + 1).toString());
    if (name.isEmpty())
        return;
    m_reader.renameFolder(item->data(Qt::UserRole).toLongLong(), name);
    refresh();
    changedHere();
}

void FavouritesPage::deleteFolder() {
    const QListWidgetItem *item = m_folders->currentItem();
    if (!item)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const QString name = item->data(Qt::UserRole + 1).toString();
    const bool empty = m_reader.listedFolderEmpty();
    if (!empty && !messages::confirm(
                      window(), QStringLiteral("收藏夹“%1”中还有作品，确定要删除它吗？").arg(name)))
        return;
    m_reader.deleteFolder(id);
    refresh();
    changedHere();
}

void FavouritesPage::clearHistory() {
    if (!messages::confirm(window(), QStringLiteral("确定要清除全部阅读记录吗？")))
        return;
    m_reader.clearHistory();
    refresh();
    changedHere();
}

void FavouritesPage::exportUserData() {
    if (!m_reader.userDataAvailable())
        return;
    const QString path =
        QFileDialog::getSaveFileName(window(), QStringLiteral("导出收藏与阅读记录"),
                                     QDir::home().filePath(QStringLiteral("墨澜吟苑收藏.json")),
                                     QStringLiteral("JSON (*.json)"));
    if (path.isEmpty())
        return;
    messages::information(window(), m_reader.exportUserData(path));
}

void FavouritesPage::importUserData() {
    if (!m_reader.userDataAvailable())
        return;
    const QString path =
        QFileDialog::getOpenFileName(window(), QStringLiteral("导入收藏与阅读记录"),
                                     QDir::homePath(), QStringLiteral("JSON (*.json)"));
    if (path.isEmpty())
        return;
    QString report;
    try {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // The poems are looked for in the catalogue with progress over the window where that
        // takes more than a moment.
        std::unique_ptr<QProgressDialog> progress;
        Reader::ImportProgress told;
        told.start = [this, &progress](int total) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导入收藏与阅读记录…"),
                                                         QString(), 0, total, window());
            progress->setObjectName(QStringLiteral("importProgress"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(500);
        };
        told.step = [&progress](int looked) { progress->setValue(looked); };
        told.finish = [&progress] { progress.reset(); };
        report = m_reader.importUserData(path, told);
    } catch (const AppError &error) {
        // Its own box, not the stop box, whose full stop would follow the message's own.
        const QString &message = error.message();
        messages::error(window(), message.endsWith(u'。')
                                      ? message
                                      : message + QStringLiteral("\n没有导入任何内容。"));
        return;
    }
    if (m_reader.userDataAvailable())
        refresh();
    messages::information(window(), report);
}

QList<QWidget *> FavouritesPage::tabStops() const {
    return {m_folders, m_favourites, m_history};
}
