#pragma once

#include "online/httpclient.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;

// The online services: four seconds after they are created they fetch the ticker list
// and the latest version number once; a newer version is announced, and the ticker's
// captions take turns in the status strip every six seconds. Any failure of the fetch
// ends both services quietly.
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

    // tickerLabel is the main window's status-strip ticker.
    OnlineServices(QLabel *tickerLabel, QString vendorSite, Intervals intervals);
    explicit OnlineServices(QLabel *tickerLabel);

    void resetTicker();
    void fetchOnce();
    void rotateTicker();

    QTimer fetchTimer;
    QTimer tickerTimer;
    HttpClient http;

    QString tickerCaption;
    // The address of the pair shown; the vendor site until the first tick.
    QByteArray tickerUrl;

    QList<QByteArray> tickerList;
    int tickerPairCount = 0;
    int tickerIndex = 0;

  private:
    void fetch();

    QLabel *m_tickerLabel;
    QString m_vendorSite;
};
