/*
 * Shows an about dialog with a small web page in it. navigate() only starts a load; show() runs
 * when it has finished and displays the decoded page, and clicked links go back through
 * navigate(), so they meet the same address check and size limit. The dialog builds its widgets at
 * fixed places, then starts its first page, so it can open before the page arrives. It also
 * filters the events of the whole application, from which it picks the clicks on its two link
 * labels and the right clicks inside the browser.
 */
#include "online/unit3.h"

#include "online/browser.h"
#include "view/look.h"
#include "settings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Decodes a page by the charset its reply or its markup names; one that names none is
// read in the program's own code page, GBK.
QString decodePage(const QByteArray &body, const QByteArray &contentType)
{
    // The quote is optional: charset=utf-8 and charset="utf-8" both give utf-8.
    static const QRegularExpression charset(QStringLiteral("charset=\"?([A-Za-z0-9_-]+)"));
    QByteArray name;
    const auto inHeader = charset.match(QString::fromLatin1(contentType));
    if (inHeader.hasMatch()) {
        name = inHeader.captured(1).toLatin1();
    } else {
        // Latin-1 gives each byte one character, so the markup can be searched before its charset
        // is known; only the first 2048 bytes are.
        const auto inMarkup = charset.match(QString::fromLatin1(body.left(2048)));
        name = inMarkup.hasMatch() ? inMarkup.captured(1).toLatin1() : QByteArray("GBK");
    }
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("GBK");
    return decoder(body);
}

} // namespace

PageBrowser::PageBrowser(QWidget *parent) : QTextBrowser(parent), m_network(new QNetworkAccessManager(this))
{
    // The browser must not follow links itself: anchorClicked still comes, and its handler loads
    // the page over m_network.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        // A relative link counts from the page shown: "b.htm" on "/a/c.htm" leads to "/a/b.htm".
        navigate(m_pageUrl.resolved(link));
    });
    connect(m_network, &QNetworkAccessManager::finished, this, &PageBrowser::show);
}

void PageBrowser::navigate(const QUrl &url)
{
    if (!browser::isWebAddress(url.toString()))
        return;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    // Reading stops once the buffer holds more than a page may have.
    reply->setReadBufferSize(maxPageBytes + 1);
    // total is -1 when the server gives no length, so received has to be watched too.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > maxPageBytes || total > maxPageBytes) {
            // Set before abort(), which makes the manager report the reply as finished: show()
            // then finds the mark and keeps the old page.
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
}

void PageBrowser::show(QNetworkReply *reply)
{
    // The signal being handled still uses the reply, so it is deleted later; asking first covers
    // the early return too.
    reply->deleteLater();
    if (reply->property("tooLarge").toBool())
        return;
    const QByteArray body = reply->readAll();
    // A failed load shows what the server sent, or nothing: the dialog works either way.
    m_pageUrl = reply->url();
    setHtml(decodePage(body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()));
}

TForm3::TForm3(QWidget *mainWindow) : TForm3(mainWindow, QString::fromUtf8(settings::vendorSite)) {}

TForm3::TForm3(QWidget *mainWindow, QString vendorSite) : QDialog(mainWindow), m_vendorSite(std::move(vendorSite))
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("墨澜吟苑"));
    // Setting flags replaces the whole set, so each wanted part of the title bar is named.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(576, 462);
    setFont(look::sansSerif(11));

    GroupBox1 = new QGroupBox(QStringLiteral("关于墨澜吟苑"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(16, 8, 545, 185);
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 24, 513, 129);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(look::sansSerif(13));
    Label2 = new QLabel(GroupBox1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 160, 201, 16);
    // host() is empty for an address without a scheme, so m_vendorSite needs one.
    Label2->setText(QStringLiteral("官方主页: ") + QUrl(m_vendorSite).host() + QLatin1Char(' '));
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setFont(look::sansSerif(13));

    WebBrowser1 = new PageBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(16, 200, 545, 217);
    WebBrowser1->setAccessibleName(QStringLiteral("墨澜吟苑网页"));

    Label3 = new QLabel(QStringLiteral("官方主页"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(16, 432, 73, 16);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setFont(look::sansSerif(13));
    look::setTextColour(Label3, look::navy);

    Button1 = new QPushButton(QStringLiteral("返回"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(488, 424, 73, 33);
    Button1->setFont(look::sansSerif(13));
    // Push buttons in a dialog are auto-default, and Enter would press this one and close the
    // dialog.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    look::setTextColour(Button1, look::navy);

    // The browser was created before the button; without these calls Tab would reach it first.
    setTabOrder(GroupBox1, Button1);
    setTabOrder(Button1, WebBrowser1);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    // One application-wide filter serves the label clicks and the right-button filter.
    qApp->installEventFilter(this);
    FormCreate();
}

QString TForm3::description()
{
    return QStringLiteral("墨澜吟苑为绿色免费软件，收录诗词104862首,包括了先秦至现代五千余位中国著名诗词作家的代表作品。"
                          "每首诗词包括题目、作者、年代、体裁、类别、内容等信息；比较出名的诗词篇目带有详细的注释、译文、赏析。"
                          "数据库量大，内容丰富，查找功能方便快捷。墨澜吟苑是一个学习充电的好工具。");
}

void TForm3::FormCreate()
{
    Label1->setText(description());
    WebBrowser1->navigate(QUrl(m_vendorSite + QStringLiteral("/softtj.php?soft=molan&ref=shuoming")));
}

void TForm3::Button1Click() { reject(); }

void TForm3::Label2Click() { browser::openInDefaultBrowser(m_vendorSite + QLatin1Char('/')); }

void TForm3::Label3Click() { browser::openInDefaultBrowser(m_vendorSite + QLatin1Char('/')); }

void TForm3::showEvent(QShowEvent *event)
{
    // The base class centres the dialog while WA_Moved is unset, so it has to run before the
    // attribute is set.
    QDialog::showEvent(event);
    // Centred on the main window the first time; later where the user left it.
    if (!m_shownOnce) {
        m_shownOnce = true;
        setAttribute(Qt::WA_Moved, true);
    }
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The type is tested before the cast, which holds only for mouse events.
    if ((watched == Label2 || watched == Label3) && type == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        watched == Label2 ? Label2Click() : Label3Click();
        return false;
    }
    const bool rightButton = (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                              || type == QEvent::MouseButtonDblClick)
                             && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
    // The context menu that a right click brings is part of that click.
    const bool mouseMenu = type == QEvent::ContextMenu
                           && static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse;
    if (rightButton || mouseMenu) {
        // Null for watched objects that are not widgets, such as windows.
        auto *widget = qobject_cast<QWidget *>(watched);
        // The page is drawn on a child of the browser, its viewport; true keeps the event from
        // reaching it. A menu asked for with the keyboard passes.
        if (widget && WebBrowser1->isAncestorOf(widget))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
