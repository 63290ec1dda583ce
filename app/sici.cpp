#include "app/sici.h"

#include "app/datagrid.h"
#include "app/errorguard.h"
#include "catalogue/querymodel.h"
#include "catalogue/gbk.h"
#include "catalogue/statements.h"
#include "online/browser.h"
#include "online/zhua.h"
#include "settings.h"
#include "view/readme.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTextEdit>

Tfsici::Tfsici(QWidget *parent) : QWidget(parent)
{
    setupWindow();
    setupQuickSearch();
    setupAdvancedSearch();
    setupLists();
    setupView();
    setupStatusStrip();
    setupPopupMenu();
    setupTabOrder();
    connectHandlers();
    uq1.setSql(statements::browseAll());
    uq4.setSql(statements::firstResultList());
    c1.setCacheWholeFile(true);
    for (const QByteArray &sql : statements::indexOpeningStatements())
        c1.addOpeningStatement(sql);

    // The content database is part of loading the window: without it there is no window.
    c2.open();
    guarded(nullptr, [this] { FormCreate(); });
}

Tfsici::~Tfsici()
{
    // The models refer to the slots; let them go before the slots and connections.
    for (QueryModel *source : {DataSource1, DataSource2, DataSource3, DataSource4})
        delete source;
}

void Tfsici::connectHandlers()
{
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!m_programChangesPage)
            guarded(this, [this] { PageControl1Change(); });
    });
    for (QueryModel *source : {DataSource1, DataSource2, DataSource3, DataSource4})
        source->errorSink = [this](const QString &message) { showErrorBox(this, message); };

    connect(DBGridEh1, &DataGrid::cellClicked, this, guard(&Tfsici::DBGridEh1CellClick));
    connect(DBGridEh3, &DataGrid::cellClicked, this, guard(&Tfsici::DBGridEh3CellClick));
    connect(DBGridEh4, &DataGrid::cellClicked, this, guard(&Tfsici::DBGridEh4CellClick));
    connect(DBGridEh2, &DataGrid::cellClicked, this, guard(&Tfsici::DBGridEh2CellClick));
    connect(DBGridEh2, &DataGrid::titleClicked, this, guard(&Tfsici::DBGridEh2TitleClick));
    connect(Button1, &QPushButton::clicked, this, guard(&Tfsici::Button1Click));
    // esoKeyPress: Enter runs the click of Button1, exactly as a mouse click would.
    connect(eso, &QLineEdit::returnPressed, Button1, &QPushButton::click);
    connect(SpeedButton1, &QToolButton::clicked, this, guard(&Tfsici::SpeedButton1Click));
    connect(Edit1, &QLineEdit::textChanged, this, guard(&Tfsici::Edit1Change));
    // A mouse click picks an item; moving the selection with the keyboard does too.
    connect(ListBox1, &QListWidget::itemClicked, this, guard(&Tfsici::ListBox1Click));
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] {
        // Focus entering the list makes an item current without selecting it: no pick.
        const QListWidgetItem *item = ListBox1->currentItem();
        if (QApplication::mouseButtons() == Qt::NoButton && item && item->isSelected())
            guarded(this, [this] { ListBox1Click(); });
    });
    connect(N1, &QAction::triggered, this, guard(&Tfsici::N1Click));
    connect(N2, &QAction::triggered, this, guard(&Tfsici::N2Click));
    connect(N6, &QAction::triggered, this, guard(&Tfsici::N6Click));
    connect(N4, &QAction::triggered, this, guard(&Tfsici::N4Click));
    connect(N8, &QAction::triggered, this, guard(&Tfsici::N8Click));
    for (QWidget *clickable : {static_cast<QWidget *>(zz), static_cast<QWidget *>(bt), static_cast<QWidget *>(Edit1),
                               static_cast<QWidget *>(Label15), static_cast<QWidget *>(Label6)})
        clickable->installEventFilter(this);
}

bool Tfsici::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == zz)
            guarded(this, [this] { zzClick(); });
        else if (watched == bt)
            guarded(this, [this] { btClick(); });
        else if (watched == Edit1)
            guarded(this, [this] { Edit1Click(); });
        else if (watched == Label15)
            guarded(this, [this] { Label15Click(); });
        else if (watched == Label6)
            guarded(this, [this] { Label6Click(); });
    }
    return QWidget::eventFilter(watched, event);
}

void Tfsici::reopen(Query &slot, const QByteArray &sql)
{
    slot.close();
    slot.setSql(sql);
    slot.open();
}

void Tfsici::FormCreate()
{
    c1.setEncryptionKey(QByteArray(settings::catalogueKey));
    c1.open();
    uq4.open();
    uq1.open();
    firstRunOffer();
    reopen(uq2, statements::tangPoets());
    DBGridEh2->setColumnWidth(0, 155);
    reopen(uq3, statements::liBaiWorks());
    DBGridEh1->setColumnWidth(1, 155);
    DBGridEh1->setColumnWidth(2, 55);
    DBGridEh3->setColumnHidden(0, true);
    DBGridEh4->setColumnHidden(0, true);
    rc->clear();
    showPage(1);
}

void Tfsici::FormActivate()
{
    rc->clear();
    loadReadme(*rc, QStringLiteral("readme.txt"));
}

void Tfsici::Label15Click()
{
    // The address comes from the network: only an http or https address is opened, as
    // one argument to the browser.
    if (fz)
        browser::openInSystemBrowser(gbk::decode(fz->tickerUrl));
}

void Tfsici::PageControl1Change() { DBGridEh1->setColumnHidden(0, true); }

void Tfsici::showPage(int index)
{
    m_programChangesPage = true;
    PageControl1->setCurrentIndex(index);
    m_programChangesPage = false;
}

void Tfsici::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is activated once, when it is first shown.
    if (!m_activated) {
        m_activated = true;
        guarded(this, [this] { FormActivate(); });
    }
}
