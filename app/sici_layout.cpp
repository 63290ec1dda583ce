// The main window's controls, places, texts, fonts and anchors.
#include "app/anchors.h"
#include "app/datagrid.h"
#include "view/look.h"
#include "app/sici.h"
#include "catalogue/querymodel.h"
#include "settings.h"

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
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>

namespace {

constexpr QSize clientSize{807, 585};
constexpr QSize pageSize{249, 409};

template <typename Widget> Widget *make(QWidget *parent, const char *name)
{
    auto *w = new Widget(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QStringList items(std::initializer_list<const char16_t *> texts)
{
    QStringList out;
    for (const char16_t *t : texts)
        out.append(QString::fromUtf16(t));
    return out;
}

const QStringList &dynasties()
{
    static const QStringList list = items({u"秦", u"汉", u"魏晋", u"南北", u"隋", u"唐", u"五代", u"宋",
                                           u"辽", u"金", u"元", u"明", u"清", u"近代", u"现代"});
    return list;
}

QComboBox *dropDown(QWidget *parent, const char *name, const QStringList &list)
{
    auto *box = make<QComboBox>(parent, name);
    box->setEditable(false);
    box->setFont(look::sansSerif(13));
    box->addItems(list);
    box->setCurrentIndex(0);
    return box;
}

QLineEdit *placeholderBox(QWidget *parent, const char *name, const QString &text, const QString &accessible)
{
    auto *edit = make<QLineEdit>(parent, name);
    edit->setText(text);
    edit->setFont(look::sansSerif(13));
    look::setTextColour(edit, look::purple);
    edit->setAccessibleName(accessible);
    return edit;
}

} // namespace

void Tfsici::setupWindow()
{
    setObjectName(QStringLiteral("fsici"));
    setWindowTitle(QStringLiteral("墨澜吟苑  (104862首诗词)"));
    setFont(look::sansSerif(11));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    resize(clientSize);
    move(467, 154);
    m_anchors = new Anchors(this);

    GroupBox3 = make<QGroupBox>(this, "GroupBox3");
    GroupBox3->setTitle(QStringLiteral("快速检索"));
    m_anchors->attach(GroupBox3, {8, 8, 369, 81}, Anchors::Left | Anchors::Top, clientSize);
    GroupBox4 = make<QGroupBox>(this, "GroupBox4");
    GroupBox4->setTitle(QStringLiteral("高级搜索"));
    m_anchors->attach(GroupBox4, {384, 8, 417, 81}, Anchors::Left | Anchors::Top | Anchors::Right, clientSize);
    GroupBox1 = make<QGroupBox>(this, "GroupBox1");
    m_anchors->attach(GroupBox1, {8, 96, 273, 464}, Anchors::Left | Anchors::Top | Anchors::Bottom, clientSize);
    GroupBox2 = make<QGroupBox>(this, "GroupBox2");
    GroupBox2->setTitle(QStringLiteral("墨澜吟苑"));
    m_anchors->attach(GroupBox2, {288, 96, 515, 464}, Anchors::All, clientSize);
    Panel1 = make<QFrame>(this, "Panel1");
    Panel1->setFrameShape(QFrame::NoFrame);
    m_anchors->attach(Panel1, {0, 565, 807, 20}, Anchors::Left | Anchors::Right | Anchors::Bottom, clientSize);
}

void Tfsici::setupQuickSearch()
{
    const QSize box{369, 81};
    Label1 = make<QLabel>(GroupBox3, "Label1");
    Label1->setText(QStringLiteral("请输入："));
    Label1->setFont(look::songti(19));
    look::setTextColour(Label1, look::navy);
    m_anchors->attach(Label1, {24, 44, 76, 19}, Anchors::Left | Anchors::Top, box);

    eso = make<QLineEdit>(GroupBox3, "eso");
    eso->setFont(look::sansSerif(16));
    eso->setAccessibleName(QStringLiteral("快速检索内容"));
    m_anchors->attach(eso, {104, 40, 145, 28}, Anchors::Left | Anchors::Top, box);

    Button1 = make<QPushButton>(GroupBox3, "Button1");
    Button1->setText(QStringLiteral("查找"));
    Button1->setFont(look::songti(16));
    look::setTextColour(Button1, look::navy);
    m_anchors->attach(Button1, {264, 34, 81, 34}, Anchors::Left | Anchors::Top, box);

    // Each control is given its font: under the application's style sheet a control does
    // not inherit its parent's.
    r1 = make<QRadioButton>(GroupBox3, "r1");
    r1->setFont(font());
    r1->setText(QStringLiteral("标题"));
    r1->setChecked(true);
    m_anchors->attach(r1, {72, 18, 57, 17}, Anchors::Left | Anchors::Top, box);
    r3 = make<QRadioButton>(GroupBox3, "r3");
    r3->setFont(font());
    r3->setText(QStringLiteral("作者"));
    m_anchors->attach(r3, {136, 18, 57, 17}, Anchors::Left | Anchors::Top, box);
    r2 = make<QRadioButton>(GroupBox3, "r2");
    r2->setFont(font());
    r2->setText(QStringLiteral("内容"));
    m_anchors->attach(r2, {200, 18, 57, 17}, Anchors::Left | Anchors::Top, box);
}

void Tfsici::setupAdvancedSearch()
{
    const QSize box{417, 81};
    QStringList dynastyItems = dynasties();
    dynastyItems.prepend(QStringLiteral("朝代不限"));
    cd = dropDown(GroupBox4, "cd", dynastyItems);
    m_anchors->attach(cd, {56, 16, 81, 24}, Anchors::Left | Anchors::Top, box);
    tc = dropDown(GroupBox4, "tc",
                  items({u"体裁不限", u"五律", u"七绝", u"七律", u"五古", u"乐府", u"五排", u"五绝", u"七古",
                         u"杂言", u"散曲", u"七言", u"四古", u"五言", u"七排", u"六古"}));
    m_anchors->attach(tc, {144, 16, 81, 24}, Anchors::Left | Anchors::Top, box);
    lb = dropDown(GroupBox4, "lb",
                  items({u"类别不限", u"怀古", u"记时", u"静物", u"动物", u"山水", u"酬赠", u"答谢", u"边塞",
                         u"送别", u"记景", u"羁旅", u"田园", u"论人生", u"记物", u"闺情", u"题物", u"记人",
                         u"代简", u"论政", u"留别", u"记兵", u"记事", u"人民", u"怀人", u"题画", u"记游",
                         u"抒怀"}));
    m_anchors->attach(lb, {232, 16, 81, 24}, Anchors::Left | Anchors::Top, box);

    Label2 = make<QLabel>(GroupBox4, "Label2");
    Label2->setText(QStringLiteral("作者："));
    Label2->setFont(look::sansSerif(13));
    m_anchors->attach(Label2, {16, 51, 36, 16}, Anchors::Left | Anchors::Top, box);
    zz = placeholderBox(GroupBox4, "zz", QStringLiteral("包含字"), QStringLiteral("作者包含的字"));
    m_anchors->attach(zz, {56, 48, 81, 24}, Anchors::Left | Anchors::Top, box);
    Label3 = make<QLabel>(GroupBox4, "Label3");
    Label3->setText(QStringLiteral("标题："));
    Label3->setFont(look::sansSerif(13));
    m_anchors->attach(Label3, {152, 51, 36, 16}, Anchors::Left | Anchors::Top, box);
    bt = placeholderBox(GroupBox4, "bt", QStringLiteral("包含字"), QStringLiteral("标题包含的字"));
    m_anchors->attach(bt, {200, 48, 113, 24}, Anchors::Left | Anchors::Top, box);

    SpeedButton1 = make<QToolButton>(GroupBox4, "SpeedButton1");
    SpeedButton1->setText(QStringLiteral("搜索"));
    SpeedButton1->setFont(look::songti(16));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    look::setTextColour(SpeedButton1, look::navy);
    m_anchors->attach(SpeedButton1, {328, 24, 73, 41}, Anchors::Left | Anchors::Top, box);
}

void Tfsici::setupLists()
{
    PageControl1 = make<QTabWidget>(GroupBox1, "PageControl1");
    PageControl1->setFont(look::sansSerif(13));
    m_anchors->attach(PageControl1, {8, 16, 257, 440}, Anchors::All, {273, 464});
    TabSheet1 = make<QWidget>(nullptr, "TabSheet1");
    TabSheet2 = make<QWidget>(nullptr, "TabSheet2");
    TabSheet3 = make<QWidget>(nullptr, "TabSheet3");
    PageControl1->addTab(TabSheet1, QStringLiteral("检索结果"));
    PageControl1->addTab(TabSheet2, QStringLiteral("按朝代检索"));
    PageControl1->addTab(TabSheet3, QStringLiteral("浏览全部"));
    PageControl1->setCurrentIndex(2);

    const auto grid = [this](QWidget *page, const char *name, Query &slot, QueryModel *&source,
                             const char *sourceName, int dataPx, int titlePx, const QString &accessible) {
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

    Edit1 = placeholderBox(TabSheet1, "Edit1", QStringLiteral("请输入作品名称"), QStringLiteral("按作品名称筛选"));
    m_anchors->attach(Edit1, {8, 4, 233, 24}, Anchors::Left | Anchors::Top, pageSize);
    DBGridEh4 = grid(TabSheet1, "DBGridEh4", uq4, DataSource4, "DataSource4", 16, 11, QStringLiteral("检索结果列表"));
    m_anchors->attach(DBGridEh4, {8, 31, 233, 377}, Anchors::Left | Anchors::Top | Anchors::Bottom, pageSize);

    ListBox1 = make<QListWidget>(TabSheet2, "ListBox1");
    ListBox1->setFont(look::songti(16));
    ListBox1->addItems(dynasties());
    ListBox1->setUniformItemSizes(true);
    ListBox1->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; padding: 0px; }"));
    ListBox1->setAccessibleName(QStringLiteral("朝代列表"));
    m_anchors->attach(ListBox1, {0, 4, 57, 404}, Anchors::Left | Anchors::Top | Anchors::Bottom, pageSize);
    DBGridEh2 = grid(TabSheet2, "DBGridEh2", uq2, DataSource2, "DataSource2", 13, 13, QStringLiteral("作者列表"));
    m_anchors->attach(DBGridEh2, {64, 4, 177, 201}, Anchors::Left | Anchors::Top, pageSize);
    DBGridEh3 = grid(TabSheet2, "DBGridEh3", uq3, DataSource3, "DataSource3", 13, 13, QStringLiteral("作者作品列表"));
    m_anchors->attach(DBGridEh3, {64, 208, 177, 198}, Anchors::Left | Anchors::Top | Anchors::Bottom, pageSize);

    DBGridEh1 = grid(TabSheet3, "DBGridEh1", uq1, DataSource1, "DataSource1", 16, 13, QStringLiteral("全部作品列表"));
    m_anchors->attach(DBGridEh1, {8, 4, 233, 401}, Anchors::All, pageSize);
}

void Tfsici::setupView()
{
    rc = make<QTextEdit>(GroupBox2, "rc");
    rc->setReadOnly(true);
    rc->setLineWrapMode(QTextEdit::WidgetWidth);
    rc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rc->setFont(look::songti(16));
    QPalette palette = rc->palette();
    palette.setColor(QPalette::Base, look::viewBackground);
    rc->setPalette(palette);
    rc->setAccessibleName(QStringLiteral("诗词内容"));
    rc->setContextMenuPolicy(Qt::CustomContextMenu);
    m_anchors->attach(rc, {8, 24, 499, 432}, Anchors::All, {515, 464});
}

void Tfsici::setupStatusStrip()
{
    const QSize strip{807, 20};
    Label4 = make<QLabel>(Panel1, "Label4");
    Label4->setFont(font());
    // Catalogue and network text is shown as it is, never read as markup.
    Label4->setTextFormat(Qt::PlainText);
    m_anchors->attach(Label4, {8, 0, 273, 18}, Anchors::Left | Anchors::Top, strip);

    Label15 = make<QLabel>(Panel1, "Label15");
    Label15->setText(QUrl(QString::fromUtf8(settings::vendorSite)).host());
    Label15->setFont(look::songti(13));
    Label15->setTextFormat(Qt::PlainText);
    Label15->setCursor(Qt::PointingHandCursor);
    look::setTextColour(Label15, look::navy);
    m_anchors->attach(Label15, {294, 0, 307, 16}, Anchors::Left | Anchors::Top, strip);

    Label6 = make<QLabel>(Panel1, "Label6");
    Label6->setText(QStringLiteral("官方主页"));
    Label6->setFont(look::sansSerif(11));
    Label6->setCursor(Qt::PointingHandCursor);
    look::setTextColour(Label6, look::navy);
    m_anchors->attach(Label6, {742, 0, 65, 16}, Anchors::Top | Anchors::Right, strip);
}

void Tfsici::setupPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const QString &caption) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    N1 = item("N1", QStringLiteral("复制"));
    N2 = item("N2", QStringLiteral("全选"));
    N6 = item("N6", QStringLiteral("查诗词"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    N4 = item("N4", QStringLiteral("复制全诗词"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N7"));
    N8 = item("N8", QStringLiteral("关于"));
    connect(rc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(rc->viewport()->mapToGlobal(pos)); });
}

void Tfsici::setupTabOrder()
{
    // Parents in their tab order (lists, view, quick search, advanced search), and
    // within each parent the controls in theirs.
    m_tabChain = {PageControl1, DBGridEh4, Edit1, ListBox1, DBGridEh2, DBGridEh3,
                  DBGridEh1, rc, eso, Button1, r1, r2, r3, cd, tc, lb, zz, bt};
    for (qsizetype i = 1; i < m_tabChain.size(); ++i)
        setTabOrder(m_tabChain[i - 1], m_tabChain[i]);
}

namespace {

// Of a group of radio buttons only the chosen one is a tab stop; controls on pages not
// in front are skipped.
bool takesTabFocus(const QWidget *control)
{
    if (!control->isVisible() || !control->isEnabled() || !(control->focusPolicy() & Qt::TabFocus))
        return false;
    const auto *radio = qobject_cast<const QRadioButton *>(control);
    return !radio || !radio->autoExclusive() || radio->isChecked();
}

} // namespace

bool Tfsici::focusNextPrevChild(bool next)
{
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
