/*
 * Shows a filtered, sortable list of tunes beside the patterns of the chosen one. A row chosen by
 * the user, the filter or showTune() leads to showPatterns(), which fills the right side and
 * records the tune in m_shown. That number is a place in the built-in book's tunes, not a row, so
 * it outlasts filtering and sorting; rowOf() and tuneAt() of the model turn one into the other.
 * Closing the window saves its place.
 */
#include "app/cipuwindow.h"

#include "app/tunelistmodel.h"
#include "app/widgetmaker.h"
#include "app/windowgeometry.h"
#include "view/tunepage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

// A tool window stays above the window that made it, even maximized, as a window of its own
// would not.
CipuWindow::CipuWindow(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("cipuWindow"));
    setWindowTitle(QStringLiteral("词谱"));
    resize(820, 600);

    auto *left = new QWidget(this);
    m_filter = makeNamed<QLineEdit>(left, "tuneFilterBox");
    m_filter->setPlaceholderText(QStringLiteral("词牌、又名、拼音或首字母"));
    m_filter->setAccessibleName(QStringLiteral("筛选词牌"));
    m_filter->setClearButtonEnabled(true);
    m_model = new TuneListModel(this);
    m_list = makeNamed<QTableView>(left, "tuneList");
    m_list->setAccessibleName(QStringLiteral("词牌列表"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(TuneListModel::Name, Qt::AscendingOrder);
    m_list->setColumnWidth(TuneListModel::Name, 110);
    m_list->setColumnWidth(TuneListModel::Length, 50);
    m_count = makeNamed<QLabel>(left, "tuneCount");
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_filter);
    leftLayout->addWidget(m_list, 1);
    leftLayout->addWidget(m_count);

    auto *right = new QWidget(this);
    m_heading = makeNamed<QLabel>(right, "tuneHeading");
    m_works = makeNamed<QPushButton>(right, "tuneWorksButton");
    m_works->setText(QStringLiteral("本调作品"));
    m_works->setToolTip(QStringLiteral("在检索结果中列出本调的词"));
    m_works->setEnabled(false);
    m_patterns = makeNamed<QTextBrowser>(right, "patternView");
    m_patterns->setAccessibleName(QStringLiteral("词谱内容"));
    // A clicked link would otherwise make the view load it in place of the tune.
    m_patterns->setOpenLinks(false);
    auto *top = new QHBoxLayout;
    top->addWidget(m_heading, 1);
    top->addWidget(m_works);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(top);
    rightLayout->addWidget(m_patterns, 1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 520});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    connect(m_filter, &QLineEdit::textChanged, this, &CipuWindow::filterChanged);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { showPatterns(m_model->tuneAt(current.row())); });
    // A new filter or order keeps the tune shown where it is still listed.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // A reset clears the selection, so the row is chosen again; showPatterns() sees the same
        // tune and leaves the text and its scrolling alone.
        const int row = m_model->rowOf(m_shown);
        if (row >= 0)
            chooseRow(row);
        m_count->setText(QStringLiteral("共%1调").arg(m_model->rowCount()));
    });
    connect(m_works, &QPushButton::clicked, this, [this] {
        if (m_shown >= 0)
            emit tuneWorksRequested(cipu::builtIn().tunes[size_t(m_shown)].names);
    });
    // The handler above sets the count only at later resets.
    m_count->setText(QStringLiteral("共%1调").arg(m_model->rowCount()));
    showPatterns(-1);
}

void CipuWindow::keyPressEvent(QKeyEvent *event) {
    // Escape reaches the window where the control with the focus has no use for it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CipuWindow::hideEvent(QHideEvent *event) {
    if (!event->spontaneous()) // minimized is not closed
        windowgeometry::saveToolWindow(*this);
    QWidget::hideEvent(event);
}

void CipuWindow::showTune(const QString &name, int pattern) {
    const cipu::Tune *tune = cipu::builtIn().tuneNamed(name);
    if (!tune)
        return;
    // tuneNamed() points into the tunes themselves, so the distance from their start is the tune's
    // number: the third one gives 2.
    const int index = int(tune - cipu::builtIn().tunes.data());
    // An active filter could hide the tune, and rowOf() would then find no row for chooseRow().
    m_filter->clear();
    chooseRow(m_model->rowOf(index));
    // The anchor exists only once chooseRow() has filled the view. A negative pattern scrolls
    // nowhere.
    if (pattern >= 0)
        m_patterns->scrollToAnchor(tunepage::anchorOf(pattern));
}

QString CipuWindow::shownTune() const {
    return m_shown >= 0 ? cipu::builtIn().tunes[size_t(m_shown)].name() : QString();
}

void CipuWindow::filterChanged(const QString &typed) {
    // The reset handler runs inside this call, so where the shown tune is still listed its row is
    // already chosen again.
    m_model->setFilter(typed);
    // The first tune found is shown as the user types, where the one shown is not listed.
    if (m_model->rowOf(m_shown) < 0 && m_model->rowCount() > 0)
        chooseRow(0);
}

void CipuWindow::chooseRow(int row) {
    // rowOf() gives a negative row for a tune not listed; the view then stays as it is.
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, TuneListModel::Name);
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    m_list->scrollTo(index);
    // Called directly as well, since setCurrentIndex() reports no change when that row is already
    // current. Where it did report one, this second call returns at once.
    showPatterns(m_model->tuneAt(row));
}

void CipuWindow::showPatterns(int tune) {
    // Filling the view again would scroll it back to the top. -1 is let through, so the
    // constructor's call sets the opening state whatever m_shown holds.
    if (tune == m_shown && tune >= 0)
        return;
    m_shown = tune;
    m_works->setEnabled(tune >= 0);
    if (tune < 0) {
        m_heading->setText(QStringLiteral("请选择词牌"));
        m_patterns->clear();
        return;
    }
    const cipu::Tune &t = cipu::builtIn().tunes[size_t(tune)];
    m_heading->setText(QStringLiteral("%1　%2　%3体").arg(t.name(), t.kind).arg(t.patterns.size()));
    m_patterns->setHtml(tunepage::html(t));
}
