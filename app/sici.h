#pragma once

#include "app/errorguard.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"

#include <QWidget>

class Anchors;
class DataGrid;
class QueryModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QFrame;
class Tfz;
class TForm3;
class QAction;

// The main window: quick search, advanced search, the three tabs of lists, the poem
// view and the status strip. Constructing it opens the content database (an error
// there is not caught: the program cannot run without it) and then runs FormCreate.
class Tfsici : public QWidget {
    Q_OBJECT
public:
    explicit Tfsici(QWidget *parent = nullptr);
    ~Tfsici() override;

    // Start-up handlers.
    void FormCreate();
    void FormActivate();
    // The user brought another page to the front.
    void PageControl1Change();
    // A page change made by the program runs no handler.
    void showPage(int index);

    // Result list and the grids that show works.
    void showxx(const QByteArray &sql, int mode);
    void DBGridEh1CellClick();
    void DBGridEh3CellClick();
    void DBGridEh4CellClick();
    // Quick search.
    void Button1Click();
    // Advanced search.
    void SpeedButton1Click();
    void zzClick();
    void btClick();
    // Browsing and the title filter.
    void ListBox1Click();
    void DBGridEh2CellClick();
    void DBGridEh2TitleClick() {}
    void Edit1Change();
    void Edit1Click();
    // The poem display and the marking of the highlight term.
    void shownr(const QByteArray &request);
    void RearchAndReplace(const QByteArray &find, const QByteArray &replacement);

    // Marked in every poem shown; set by content, author and title searches.
    QByteArray highlightTerm;

    // The link ticker: a click opens the address of the caption shown.
    void Label15Click();
    Tfz *fz = nullptr;

    // The poem view's popup menu, the home-page link and the About dialog.
    void N1Click();
    void N2Click();
    void N6Click();
    void N4Click();
    void N8Click();
    void Label6Click();
    TForm3 *Form3 = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N6 = nullptr, *N4 = nullptr, *N8 = nullptr;

    // The first-run offer of a desktop launcher, and the launcher itself.
    void firstRunOffer();
    bool CreateShortcut(const QString &FileName, const QString &DisplayName, const QString &Folder, int Location);

    // Catalogue connections and query slots (all slots on c1).
    Connection c1{QStringLiteral("sici.idb")};
    Connection c2{QStringLiteral("sici.dbf")};
    Query uq1{c1, QStringLiteral("uq1")};
    Query uq2{c1, QStringLiteral("uq2")};
    Query uq3{c1, QStringLiteral("uq3")};
    Query uq4{c1, QStringLiteral("uq4")};
    Query uq5{c1, QStringLiteral("uq5")};

    // Controls, by their designer names.
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *Label6 = nullptr, *Label15 = nullptr;
    QLineEdit *eso = nullptr, *zz = nullptr, *bt = nullptr, *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QRadioButton *r1 = nullptr, *r2 = nullptr, *r3 = nullptr;
    QComboBox *cd = nullptr, *tc = nullptr, *lb = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
    QListWidget *ListBox1 = nullptr;
    DataGrid *DBGridEh1 = nullptr, *DBGridEh2 = nullptr, *DBGridEh3 = nullptr, *DBGridEh4 = nullptr;
    QueryModel *DataSource1 = nullptr, *DataSource2 = nullptr, *DataSource3 = nullptr,
               *DataSource4 = nullptr;
    QTextEdit *rc = nullptr;
    QMenu *PopupMenu1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setupWindow();
    void setupQuickSearch();
    void setupAdvancedSearch();
    void setupLists();
    void setupView();
    void setupStatusStrip();
    void setupPopupMenu();
    void setupTabOrder();
    void connectHandlers();
    // Closes the slot, gives it the statement and opens it.
    static void reopen(Query &slot, const QByteArray &sql);
    void showWorkOfRow(DataGrid *grid);
    void stageContentHits(Query &hits);
    // Runs a handler through the error guard.
    template <typename Handler> auto guard(Handler handler)
    {
        return [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); };
    }

    Anchors *m_anchors = nullptr;
    // Every control that can take the focus, in the order Tab visits them.
    QList<QWidget *> m_tabChain;
    bool m_programChangesPage = false;
    bool m_activated = false;
};
