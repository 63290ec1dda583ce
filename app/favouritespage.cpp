#include "app/favouritespage.h"

#include "app/anchors.h"
#include "app/datagrid.h"
#include "app/errorguard.h"
#include "app/listgrid.h"
#include "app/messages.h"
#include "app/widgetmaker.h"
#include "base/apperror.h"
#include "service/library.h"
#include "view/look.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <memory>

namespace {

constexpr QSize pageSize{249, 409};

// The columns of both lists: the title, author, dynasty and time. Wider than their design,
// the lists share the room among them; the title keeps its width as the list grows until a
// column needs the room (the columns are wider than the list at its design).
void setColumns(DataGrid *grid, int growth) {
    grid->setColumnHidden(0, true);
    for (const auto &[column, px] : {std::pair{1, 100}, {2, 50}, {3, 30}, {4, 105}})
        grid->setColumnWidth(column, px);
    grid->applyChosenWidths();
    grid->shareRoom(1, growth, 0);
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
    if (const QString problem = Library::folderNameProblem(name); !problem.isEmpty()) {
        messages::warning(parent, QStringLiteral("收藏夹名字%1，没有改动。").arg(problem));
        return {};
    }
    return name;
}

} // namespace

FavouritesPage::FavouritesPage(QWidget *parent, Library &library)
    : QWidget(parent), m_library(library), m_anchors(new Anchors(this)) {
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
    m_historyHeading = makeNamed<QLabel>(this, "historyHeading");
    m_historyHeading->setText(QStringLiteral("最近阅读"));
    m_historyHeading->setFont(look::sansSerif(13));
    m_anchors->attach(m_historyHeading, {8, 264, 233, 16}, Anchors::Left | Anchors::Top, pageSize);
    m_history = addGrid("historyGrid", "historySource", true, QStringLiteral("最近阅读列表"));
    m_anchors->attach(m_history, {8, 282, 233, 123}, Anchors::Left | Anchors::Top | Anchors::Bottom,
                      pageSize);
    m_historyHeading->setBuddy(m_history);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("favouritesMenu"));
    const auto item = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = m_menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
    };
    item("newFolderAction", QStringLiteral("新建收藏夹…"), &FavouritesPage::makeFolder);
    item("renameFolderAction", QStringLiteral("重命名收藏夹…"), &FavouritesPage::renameFolder);
    item("deleteFolderAction", QStringLiteral("删除收藏夹…"), &FavouritesPage::deleteFolder);
    m_deleteFolderAction = m_menu->actions().constLast();
    m_menu->addSeparator();
    QAction *exportAction = m_menu->addAction(QStringLiteral("导出收藏与阅读记录…"));
    exportAction->setObjectName(QStringLiteral("exportAction"));
    connect(exportAction, &QAction::triggered, this, &FavouritesPage::exportRequested);
    QAction *importAction = m_menu->addAction(QStringLiteral("导入收藏与阅读记录…"));
    importAction->setObjectName(QStringLiteral("importAction"));
    connect(importAction, &QAction::triggered, this, &FavouritesPage::importRequested);
    m_menu->addSeparator();
    item("clearHistoryAction", QStringLiteral("清除阅读记录…"), &FavouritesPage::clearHistory);
    connect(m_folders, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // 我的收藏 is always there: it is where Ctrl+D adds and a folder's poems can go.
        const QListWidgetItem *current = m_folders->currentItem();
        m_deleteFolderAction->setEnabled(current && current->data(Qt::UserRole).toLongLong() !=
                                                        m_library.defaultFolder());
        m_menu->popup(m_folders->viewport()->mapToGlobal(pos));
    });
    connect(m_folders, &QListWidget::currentRowChanged, this, [this] { listChosenFolder(); });
    makeRowMenus();
    // Favourites dragged onto a folder move there.
    m_folders->setAcceptDrops(true);
    m_folders->viewport()->setAcceptDrops(true);
    m_folders->viewport()->installEventFilter(this);
    connect(this, &FavouritesPage::exportRequested, this,
            [this] { guarded(window(), [this] { exportUserData(); }); });
    connect(this, &FavouritesPage::importRequested, this,
            [this] { guarded(window(), [this] { importUserData(); }); });

    // What the reader changes elsewhere shows here while the page is in front.
    connect(&m_library, &Library::favouritesChanged, this, [this] {
        if (isVisible())
            refreshFolders();
    });
    connect(&m_library, &Library::historyChanged, this, [this] {
        if (isVisible())
            poemOpened();
    });
}

void FavouritesPage::changedHere() {
    emit changed();
    m_library.checkShownFavourite();
}

DataGrid *FavouritesPage::addGrid(const char *name, const char *sourceName, bool history,
                                  const QString &accessible) {
    DataGrid *grid = makeListGrid(
        this, name,
        m_library.listModel(history ? Library::List::History : Library::List::Favourites, this),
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

bool FavouritesPage::refresh() {
    if (!refreshFolders())
        return false;
    m_historyInUse = false;
    return listHistory();
}

void FavouritesPage::poemOpened() {
    // The rows stay while the pointer is over them: they are read again once it leaves.
    if (m_historyInUse || m_history->underMouse())
        m_historyStale = true;
    else
        listHistory();
}

bool FavouritesPage::listHistory() {
    m_historyStale = false;
    if (!m_library.listHistory())
        return false;
    setColumns(m_history, m_growth);
    return true;
}

bool FavouritesPage::refreshFolders() {
    const qint64 chosen =
        m_folders->currentItem() ? m_folders->currentItem()->data(Qt::UserRole).toLongLong() : 0;
    const std::optional<QList<Library::Folder>> folders = m_library.folders();
    if (!folders)
        return false;
    {
        const QSignalBlocker quiet(m_folders);
        m_folders->clear();
        for (const Library::Folder &folder : *folders) {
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
    return listChosenFolder();
}

qint64 FavouritesPage::chosenFolder() {
    const QListWidgetItem *item = m_folders->currentItem();
    return item ? item->data(Qt::UserRole).toLongLong() : m_library.defaultFolder();
}

bool FavouritesPage::listChosenFolder() {
    const qint64 folder = chosenFolder();
    m_library.setFavouriteFolder(folder);
    if (!m_library.listFavourites(folder))
        return false;
    setColumns(m_favourites, m_growth);
    return true;
}

void FavouritesPage::makeFolder() {
    const QString name = askName(window(), QStringLiteral("新收藏夹的名字："));
    if (name.isEmpty())
        return;
    const std::optional<qint64> id = m_library.addFolder(name);
    if (!id || !refresh())
        return;
    for (int row = 0; row < m_folders->count(); ++row) {
        if (m_folders->item(row)->data(Qt::UserRole).toLongLong() == *id)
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
    if (m_library.renameFolder(item->data(Qt::UserRole).toLongLong(), name) && refresh())
        changedHere();
}

void FavouritesPage::deleteFolder() {
    const QListWidgetItem *item = m_folders->currentItem();
    if (!item)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const QString name = item->data(Qt::UserRole + 1).toString();
    if (id == m_library.defaultFolder())
        return;
    int poems = 0;
    const std::optional<QList<Library::Folder>> folders = m_library.folders();
    if (!folders)
        return;
    for (const Library::Folder &folder : *folders) {
        if (folder.id == id)
            poems = folder.poems;
    }
    // A folder that holds poems asks where they go: nothing is lost without the user
    // saying so.
    bool keepPoems = false;
    if (poems > 0) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("确认"),
                        QStringLiteral("收藏夹“%1”中有 %2 首作品。删除收藏夹时，要把这些作品移到"
                                       "“我的收藏”，还是一起删除？")
                            .arg(name)
                            .arg(poems),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, window());
        box.setObjectName(QStringLiteral("deleteFolderBox"));
        box.button(QMessageBox::Yes)->setText(QStringLiteral("移到“我的收藏”"));
        box.button(QMessageBox::No)->setText(QStringLiteral("一起删除"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            return;
        keepPoems = answer == QMessageBox::Yes;
    }
    if ((keepPoems ? m_library.deleteFolderKeepingPoems(id) : m_library.deleteFolder(id)) &&
        refresh())
        changedHere();
}

void FavouritesPage::clearHistory() {
    if (!messages::confirm(window(), QStringLiteral("确定要清除全部阅读记录吗？")))
        return;
    if (m_library.clearHistory() && refresh())
        changedHere();
}

void FavouritesPage::exportUserData() {
    if (const QString why = m_library.whyNoExport(); !why.isEmpty()) {
        messages::error(window(), why);
        return;
    }
    const QString path =
        QFileDialog::getSaveFileName(window(), QStringLiteral("导出收藏与阅读记录"),
                                     QDir::home().filePath(QStringLiteral("墨澜吟苑收藏.json")),
                                     QStringLiteral("JSON (*.json)"));
    if (path.isEmpty())
        return;
    QString report;
    try {
        report = m_library.exportUserData(path);
    } catch (const AppError &error) {
        // Its own box, as the import's: the message ends in its own full stop.
        messages::error(window(), error.message());
        return;
    }
    messages::information(window(), report);
}

void FavouritesPage::importUserData() {
    if (const QString why = m_library.whyNoImport(); !why.isEmpty()) {
        messages::error(window(), why);
        return;
    }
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
        Library::ImportProgress told;
        told.start = [this, &progress](int total) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导入收藏与阅读记录…"),
                                                         QString(), 0, total, window());
            progress->setObjectName(QStringLiteral("importProgress"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(500);
        };
        told.step = [&progress](int looked) { progress->setValue(looked); };
        told.finish = [&progress] { progress.reset(); };
        report = m_library.importUserData(path, told);
    } catch (const AppError &error) {
        // Its own box, not the stop box, whose full stop would follow the message's own.
        const QString &message = error.message();
        messages::error(window(), message.endsWith(u'。')
                                      ? message
                                      : message + QStringLiteral("\n没有导入任何内容。"));
        return;
    }
    if (m_library.available())
        refresh();
    messages::information(window(), report);
}

QList<QWidget *> FavouritesPage::tabStops() const {
    return {m_folders, m_favourites, m_history};
}

void FavouritesPage::setWidthGrowth(int growth) {
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_folders, m_favourites, m_historyHeading, m_history})
        m_anchors->moveEdge(control, Anchors::Right, growth);
    m_growth = growth;
    for (DataGrid *grid : {m_favourites, m_history})
        setColumns(grid, growth);
}

void FavouritesPage::makeRowMenus() {
    const auto add = [this](QMenu *menu, const char *name, const QString &caption,
                            const QKeySequence &keys, auto handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            // The keys work on the list itself; the menu shows them.
            action->setShortcut(keys);
            action->setShortcutVisibleInContextMenu(true);
        }
        connect(action, &QAction::triggered, this, [this, handler] { handler(this); });
        return action;
    };
    m_favouriteMenu = new QMenu(this);
    m_favouriteMenu->setObjectName(QStringLiteral("favouriteRowsMenu"));
    add(m_favouriteMenu, "openFavouriteAction", QStringLiteral("打开"),
        QKeySequence(Qt::Key_Return),
        [](FavouritesPage *page) { page->openChosen(page->m_favourites); });
    m_moveMenu = m_favouriteMenu->addMenu(QStringLiteral("移到…"));
    m_moveMenu->setObjectName(QStringLiteral("moveToMenu"));
    add(m_favouriteMenu, "removeFavouritesAction", QStringLiteral("从收藏中删除"),
        QKeySequence(Qt::Key_Delete), [](FavouritesPage *page) { page->removeChosenFavourites(); });
    m_favouriteMenu->addSeparator();
    m_favouriteFoldersNote = m_favouriteMenu->addAction(QString());
    m_favouriteFoldersNote->setObjectName(QStringLiteral("favouriteRowFoldersNote"));
    m_favouriteFoldersNote->setEnabled(false);

    m_historyMenu = new QMenu(this);
    m_historyMenu->setObjectName(QStringLiteral("historyMenu"));
    add(m_historyMenu, "openHistoryAction", QStringLiteral("打开"), QKeySequence(Qt::Key_Return),
        [](FavouritesPage *page) { page->openChosen(page->m_history); });
    add(m_historyMenu, "removeHistoryAction", QStringLiteral("从阅读记录中删除"),
        QKeySequence(Qt::Key_Delete), [](FavouritesPage *page) { page->removeChosenHistory(); });
    m_historyMenu->addSeparator();
    add(m_historyMenu, "clearAllHistoryAction", QStringLiteral("清除全部阅读记录…"), {},
        [](FavouritesPage *page) { page->clearHistory(); });

    for (DataGrid *grid : {m_favourites, m_history}) {
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        grid->installEventFilter(this);
    }
    m_history->viewport()->installEventFilter(this);
    m_favourites->viewport()->installEventFilter(this);
    connect(m_favourites, &QWidget::customContextMenuRequested, this,
            &FavouritesPage::showFavouriteMenu);
    connect(m_history, &QWidget::customContextMenuRequested, this,
            &FavouritesPage::showHistoryMenu);
}

QList<qint64> FavouritesPage::chosenWorks(DataGrid *grid) const {
    QList<int> rows;
    for (const QModelIndex &index : grid->selectionModel()->selectedRows())
        rows.append(index.row());
    if (rows.isEmpty() && grid->currentIndex().isValid())
        rows.append(grid->currentIndex().row());
    std::sort(rows.begin(), rows.end());
    QList<qint64> works;
    for (const int row : std::as_const(rows)) {
        bool isId = false;
        const qint64 id = grid->model()->index(row, 0).data().toLongLong(&isId);
        if (isId)
            works.append(id);
    }
    return works;
}

void FavouritesPage::openChosen(DataGrid *grid) {
    if (grid->currentIndex().isValid())
        emit grid->cellClicked(grid->currentIndex().column());
}

void FavouritesPage::removeChosenFavourites() {
    const QList<qint64> works = chosenWorks(m_favourites);
    if (works.isEmpty())
        return;
    if (m_library.removeFavourites(chosenFolder(), works) && refreshFolders())
        changedHere();
}

void FavouritesPage::moveChosenFavourites(qint64 to) {
    const QList<qint64> works = chosenWorks(m_favourites);
    if (works.isEmpty() || to == chosenFolder())
        return;
    if (m_library.moveFavourites(chosenFolder(), to, works) && refreshFolders())
        changedHere();
}

void FavouritesPage::removeChosenHistory() {
    const QList<qint64> works = chosenWorks(m_history);
    if (works.isEmpty())
        return;
    if (!m_library.removeFromHistory(works))
        return;
    m_historyInUse = false;
    listHistory();
}

void FavouritesPage::showFavouriteMenu(const QPoint &pos) {
    // A click outside the selection chooses the row clicked, as list views do.
    const QModelIndex under = m_favourites->indexAt(pos);
    if (under.isValid() && !m_favourites->selectionModel()->isRowSelected(under.row(), {}))
        m_favourites->setCurrentIndex(under);
    const QList<qint64> works = chosenWorks(m_favourites);
    for (QAction *action : m_favouriteMenu->actions()) {
        if (action != m_favouriteFoldersNote)
            action->setEnabled(!works.isEmpty());
    }
    m_moveMenu->setEnabled(!works.isEmpty());
    m_moveMenu->clear();
    const qint64 here = chosenFolder();
    for (const Library::Folder &folder : m_library.folders().value_or(QList<Library::Folder>())) {
        if (folder.id == here)
            continue;
        QAction *to = m_moveMenu->addAction(folder.name);
        to->setObjectName(QStringLiteral("moveTo-%1").arg(folder.id));
        connect(to, &QAction::triggered, this,
                [this, id = folder.id] { moveChosenFavourites(id); });
    }
    if (m_moveMenu->isEmpty())
        m_moveMenu->setEnabled(false);
    // One poem: the folders it is in.
    const QStringList holding =
        works.size() == 1 ? m_library.foldersHolding(works.first()) : QStringList();
    m_favouriteFoldersNote->setText(QStringLiteral("所在收藏夹：") +
                                    holding.join(QStringLiteral("、")));
    m_favouriteFoldersNote->setVisible(!holding.isEmpty());
    m_favouriteMenu->popup(m_favourites->viewport()->mapToGlobal(pos));
}

void FavouritesPage::showHistoryMenu(const QPoint &pos) {
    const QModelIndex under = m_history->indexAt(pos);
    if (under.isValid() && !m_history->selectionModel()->isRowSelected(under.row(), {}))
        m_history->setCurrentIndex(under);
    const bool any = !chosenWorks(m_history).isEmpty();
    for (QAction *action : m_historyMenu->actions()) {
        if (action->objectName() != QLatin1String("clearAllHistoryAction"))
            action->setEnabled(any);
    }
    m_historyMenu->popup(m_history->viewport()->mapToGlobal(pos));
}

void FavouritesPage::startDrag() {
    const QList<qint64> works = chosenWorks(m_favourites);
    if (works.isEmpty())
        return;
    QStringList ids;
    for (const qint64 work : works)
        ids.append(QString::number(work));
    auto *carried = new QMimeData;
    carried->setData(QLatin1String(dragFormat),
                     (QString::number(chosenFolder()) + u';' + ids.join(u',')).toLatin1());
    auto *drag = new QDrag(m_favourites);
    drag->setMimeData(carried);
    drag->exec(Qt::MoveAction);
}

QListWidgetItem *FavouritesPage::dropTarget(const QPoint &pos, const QMimeData *carried) const {
    if (!carried || !carried->hasFormat(QLatin1String(dragFormat)))
        return nullptr;
    QListWidgetItem *item = m_folders->itemAt(pos);
    const qint64 from = QString::fromLatin1(carried->data(QLatin1String(dragFormat)))
                            .section(u';', 0, 0)
                            .toLongLong();
    return item && item->data(Qt::UserRole).toLongLong() != from ? item : nullptr;
}

bool FavouritesPage::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if ((watched == m_favourites || watched == m_history) && type == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            if (watched == m_favourites)
                removeChosenFavourites();
            else
                removeChosenHistory();
            return true;
        }
    }
    if (watched == m_history->viewport() && type == QEvent::Leave && m_historyStale &&
        !m_historyInUse)
        listHistory();
    if (watched == m_favourites->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            m_dragFrom = mouse->position().toPoint();
        if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) &&
            (mouse->position().toPoint() - m_dragFrom).manhattanLength() >=
                QApplication::startDragDistance() &&
            m_favourites->indexAt(m_dragFrom).isValid()) {
            startDrag();
            return true;
        }
    }
    if (watched == m_folders->viewport() &&
        (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        auto *drop = static_cast<QDropEvent *>(event);
        const QPoint at = drop->position().toPoint();
        QListWidgetItem *target = dropTarget(at, drop->mimeData());
        if (type == QEvent::DragEnter) {
            // Entering anywhere is welcome; each place says whether it takes the drop.
            if (drop->mimeData()->hasFormat(QLatin1String(dragFormat)))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        if (!target) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        if (type == QEvent::Drop) {
            const QString carried =
                QString::fromLatin1(drop->mimeData()->data(QLatin1String(dragFormat)));
            const qint64 from = carried.section(u';', 0, 0).toLongLong();
            QList<qint64> works;
            for (const QString &id : carried.section(u';', 1).split(u',', Qt::SkipEmptyParts))
                works.append(id.toLongLong());
            const qint64 to = target->data(Qt::UserRole).toLongLong();
            // After the drag has ended: the list it came from is read again.
            QMetaObject::invokeMethod(
                this,
                [this, from, to, works] {
                    if (m_library.moveFavourites(from, to, works) && refreshFolders())
                        changedHere();
                },
                Qt::QueuedConnection);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
