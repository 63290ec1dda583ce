#pragma once

#include <QDialog>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

class PageFetch;
class QGroupBox;
class QLabel;
class QPushButton;

// The embedded browser of the About dialog: shows a page fetched over HTTP; a link
// clicked inside it is fetched the same way. No scripts, no second process.
class PageBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    // A larger page, or one that has not arrived in this time, is not shown: the dialog
    // works without it. Its headers are bounded as the program's HTTP client bounds them,
    // its long lines broken as shownlines.h says.
    static constexpr qint64 maxPageBytes = 8 << 20;
    static constexpr int maxPageMilliseconds = 60000;

    explicit PageBrowser(QWidget *parent = nullptr);
    void navigate(const QUrl &url);
    const QUrl &pageUrl() const { return m_pageUrl; }

  protected:
    // A remote page never reaches local files: nothing is loaded besides the page.
    QVariant loadResource(int, const QUrl &) override { return {}; }

  private:
    void show(const QUrl &url, const QByteArray &body, const QByteArray &contentType);

    PageFetch *m_fetch;
    QUrl m_pageUrl;
};

// The About dialog: what the program is, a page of the vendor site, and links to its
// home page. Created once at start-up (the page is requested then, once) and shown
// modally as often as the user asks.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget *mainWindow, QString vendorSite);
    explicit AboutDialog(QWidget *mainWindow);

    void loadPage();
    void goBack();
    // Either home-page label.
    void openHomePage();

    // What the program is, with the number of works of the catalogue (104862 for the
    // default one).
    static QString description(qint64 works = 104862);
    // The catalogue read holds this many works: the description says so.
    void setWorkCount(qint64 works);

    QGroupBox *aboutGroup = nullptr;
    QLabel *descriptionLabel = nullptr, *siteLabel = nullptr, *homePageLabel = nullptr;
    QLabel *licencesLabel = nullptr; // opens the notices of the tables built in
    PageBrowser *pageView = nullptr;
    QPushButton *backButton = nullptr;

  protected:
    // The right-button filter: right presses, releases and double clicks inside the page
    // do nothing, anywhere else they work as usual.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    QString m_vendorSite;
    bool m_shownOnce = false;
    qint64 m_works = 104862;
};
