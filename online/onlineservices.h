#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>

class QThread;

// The online services: four seconds after they are created they fetch the ticker list
// and the latest version number once; a newer version is announced, and the ticker's
// captions take turns every six seconds. Any failure of the fetch ends both services
// quietly. What they find they say through signals; the window shows it.
//
// The two requests run one after the other on a thread of their own, with the same client,
// so that waiting for the server runs no handler of the window inside another: the window's
// thread only starts the fetch and takes its result.
class OnlineServices : public QObject {
    Q_OBJECT
  public:
    // The most either reply may hold; a larger one ends the services like any failure.
    static constexpr qint64 maxTickerBytes = 1 << 20;
    static constexpr qint64 maxVersionBytes = 1 << 20;

    struct Intervals {
        int fetchDelayMs = 4000;
        int tickMs = 6000;
    };

    OnlineServices(QString vendorSite, Intervals intervals);
    OnlineServices();
    // Ends a fetch that is waiting and waits for its thread.
    ~OnlineServices() override;

    const QString &site() const { return m_vendorSite; }
    // The address of the caption shown; the vendor site until the first caption.
    const QByteArray &tickerUrl() const { return m_tickerUrl; }
    // The same address as text, to open.
    QString tickerAddress() const;

    void resetTicker();
    // Starts the fetch; its result arrives later, and fetchFinished() says it has.
    void fetchOnce();
    void rotateTicker();
    // Ends a fetch that is waiting for the server, as closing the program does.
    void abortFetch();

    QTimer fetchTimer;
    QTimer tickerTimer;

    QString tickerCaption;
    QList<QByteArray> tickerList;
    int tickerPairCount = 0;
    int tickerIndex = 0;

  signals:
    // The next caption of the ticker, with tickerUrl() its address.
    void tickerCaptionChanged(const QString &caption);
    // The latest version is newer than this one. The receiver tells the user before the
    // ticker starts.
    void newerVersionFound();
    // The fetch is over, whatever its outcome.
    void fetchFinished();
    // To the client on the fetch's thread.
    void abortRequested();

  private:
    // What the fetch's thread found: nothing after the first failure.
    struct FetchResult {
        std::optional<QList<QByteArray>> tickerList;
        std::optional<QByteArray> versionBody;
    };
    FetchResult fetch(const QString &site);
    void takeResult();
    void stop();

    QString m_vendorSite;
    QByteArray m_tickerUrl;
    std::unique_ptr<QThread> m_worker;
    std::atomic<bool> m_stopping{false};
    FetchResult m_result; // written by the fetch's thread, read once it has finished
};
