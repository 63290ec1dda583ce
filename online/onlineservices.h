#pragma once

#include "online/httpclient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

// The online services: four seconds after they are created they fetch the ticker list
// and the latest version number once; a newer version is announced, and the ticker's
// captions take turns every six seconds. Any failure of the fetch ends both services
// quietly. What they find they say through signals; the window shows it.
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

    const QString &site() const { return m_vendorSite; }
    // The address of the caption shown; the vendor site until the first caption.
    const QByteArray &tickerUrl() const { return m_tickerUrl; }

    void resetTicker();
    void fetchOnce();
    void rotateTicker();

    QTimer fetchTimer;
    QTimer tickerTimer;
    HttpClient http;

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

  private:
    void fetch();

    QString m_vendorSite;
    QByteArray m_tickerUrl;
};
