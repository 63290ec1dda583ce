#include "app/aboutdialog.h"

#include "app/browser.h"
#include "app/licencesdialog.h"
#include "base/vendor.h"
#include "online/pagefetch.h"
#include "view/look.h"
#include "view/shownlines.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Decodes a page by the charset its reply or its markup names; one that names none is
// read in the program's own code page, GBK.
QString decodePage(const QByteArray &body, const QByteArray &contentType) {
    static const QRegularExpression charset(QStringLiteral("charset=\"?([A-Za-z0-9_-]+)"));
    QByteArray name;
    const auto inHeader = charset.match(QString::fromLatin1(contentType));
    if (inHeader.hasMatch()) {
        name = inHeader.captured(1).toLatin1();
    } else {
        const auto inMarkup = charset.match(QString::fromLatin1(body.left(2048)));
        name = inMarkup.hasMatch() ? inMarkup.captured(1).toLatin1() : QByteArray("GBK");
    }
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("GBK");
    return decoder(body);
}

} // namespace

PageBrowser::PageBrowser(QWidget *parent)
    : QTextBrowser(parent), m_fetch(new PageFetch(maxPageBytes, maxPageMilliseconds, this)) {
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &link) { navigate(m_pageUrl.resolved(link)); });
    // A page given up (too large, too slow, malformed) leaves what is shown as it is.
    connect(m_fetch, &PageFetch::loaded, this, &PageBrowser::show);
}

void PageBrowser::navigate(const QUrl &url) {
    if (browser::isWebAddress(url.toString()))
        m_fetch->load(url);
}

void PageBrowser::show(const QUrl &url, const QByteArray &body, const QByteArray &contentType) {
    // A failed load shows what the server sent, or nothing: the dialog works either way.
    m_pageUrl = url;
    // Laid out anywhere a line may break while its long lines are broken (at word boundaries
    // a line without one takes a time growing with the square of its length), then as usual.
    const QTextOption::WrapMode wrap = wordWrapMode();
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHtml(decodePage(body, contentType));
    breakLongParagraphs(*document());
    setWordWrapMode(wrap);
}

AboutDialog::AboutDialog(QWidget *mainWindow) : AboutDialog(mainWindow, vendor::site()) {}

AboutDialog::AboutDialog(QWidget *mainWindow, QString vendorSite)
    : QDialog(mainWindow), m_vendorSite(std::move(vendorSite)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("墨澜吟苑"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(576, 462);
    setFont(look::sansSerif(11));

    aboutGroup = new QGroupBox(QStringLiteral("关于墨澜吟苑"), this);
    aboutGroup->setObjectName(QStringLiteral("GroupBox1"));
    aboutGroup->setGeometry(16, 8, 545, 185);
    descriptionLabel = new QLabel(aboutGroup);
    descriptionLabel->setObjectName(QStringLiteral("Label1"));
    descriptionLabel->setGeometry(16, 24, 513, 129);
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    descriptionLabel->setFont(look::sansSerif(13));
    siteLabel = new QLabel(aboutGroup);
    siteLabel->setObjectName(QStringLiteral("Label2"));
    siteLabel->setGeometry(16, 160, 201, 16);
    siteLabel->setText(QStringLiteral("官方主页: ") + vendor::host(m_vendorSite) +
                       QLatin1Char(' '));
    siteLabel->setCursor(Qt::PointingHandCursor);
    siteLabel->setFont(look::sansSerif(13));

    pageView = new PageBrowser(this);
    pageView->setObjectName(QStringLiteral("WebBrowser1"));
    pageView->setGeometry(16, 200, 545, 217);
    pageView->setAccessibleName(QStringLiteral("墨澜吟苑网页"));

    homePageLabel = new QLabel(QStringLiteral("官方主页"), this);
    homePageLabel->setObjectName(QStringLiteral("Label3"));
    homePageLabel->setGeometry(16, 432, 73, 16);
    homePageLabel->setCursor(Qt::PointingHandCursor);
    homePageLabel->setFont(look::sansSerif(13));
    look::setTextColour(homePageLabel, look::navy);

    // The notices of the tables built in, beside the home page's link.
    licencesLabel = new QLabel(QStringLiteral("数据许可"), this);
    licencesLabel->setObjectName(QStringLiteral("licencesLabel"));
    licencesLabel->setGeometry(104, 432, 73, 16);
    licencesLabel->setCursor(Qt::PointingHandCursor);
    licencesLabel->setFont(look::sansSerif(13));
    look::setTextColour(licencesLabel, look::navy);

    backButton = new QPushButton(QStringLiteral("返回"), this);
    backButton->setObjectName(QStringLiteral("Button1"));
    backButton->setGeometry(488, 424, 73, 33);
    backButton->setFont(look::sansSerif(13));
    backButton->setAutoDefault(false);
    backButton->setDefault(false);
    look::setTextColour(backButton, look::navy);

    setTabOrder(aboutGroup, backButton);
    setTabOrder(backButton, pageView);
    connect(backButton, &QPushButton::clicked, this, &AboutDialog::goBack);
    // One application-wide filter serves the label clicks and the right-button filter.
    qApp->installEventFilter(this);
    loadPage();
}

void AboutDialog::setWorkCount(qint64 works) {
    m_works = works;
    descriptionLabel->setText(description(m_works));
}

QString AboutDialog::description(qint64 works) {
    return QStringLiteral(
               "墨澜吟苑为绿色免费软件，收录诗词%1首,"
               "包括了先秦至现代五千余位中国著名诗词作家的代表作品。"
               "每首诗词包括题目、作者、年代、体裁、类别、内容等信息；比较出名的诗词篇目带有详细的"
               "注释、译"
               "文、赏析。"
               "数据库量大，内容丰富，查找功能方便快捷。墨澜吟苑是一个学习充电的好工具。")
        .arg(works);
}

void AboutDialog::loadPage() {
    descriptionLabel->setText(description(m_works));
    pageView->navigate(QUrl(m_vendorSite + QStringLiteral("/softtj.php?soft=molan&ref=shuoming")));
}

void AboutDialog::goBack() {
    reject();
}

void AboutDialog::openHomePage() {
    browser::openInDefaultBrowser(vendor::homePage(m_vendorSite));
}

void AboutDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Centred on the main window the first time; later where the user left it.
    if (!m_shownOnce) {
        m_shownOnce = true;
        setAttribute(Qt::WA_Moved, true);
    }
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if ((watched == siteLabel || watched == homePageLabel) && type == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        openHomePage();
        return false;
    }
    if (watched == licencesLabel && type == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        licences::show(this);
        return false;
    }
    const bool rightButton =
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton;
    // The context menu that a right click brings is part of that click.
    const bool mouseMenu =
        type == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse;
    if (rightButton || mouseMenu) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && pageView->isAncestorOf(widget))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
