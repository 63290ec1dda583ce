#include "app/sici.h"

#include "app/datagrid.h"
#include "app/errorguard.h"
#include "catalogue/querymodel.h"
#include "catalogue/statements.h"
#include "settings.h"
#include "view/readme.h"

#include <QTabWidget>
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
    // The first-run offer of a desktop launcher has its place here.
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
