#pragma once

#include "online/httpclient.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// The hidden online-services form: four seconds after it is created it fetches the
// ticker list and the latest version number once; a newer version is announced, and
// the ticker's captions take turns in the status strip every six seconds. Any failure
// of the fetch ends both services quietly.
class Tfz : public QWidget {
    Q_OBJECT
public:
    // The most either reply may hold; a larger one ends the services like any failure.
    static constexpr qint64 maxTickerBytes = 1 << 20;
    static constexpr qint64 maxVersionBytes = 1 << 20;

    struct Intervals {
        int fetchDelayMs = 4000;
        int tickMs = 6000;
    };

    // tickerLabel is the main window's Label15.
    Tfz(QLabel *tickerLabel, QString vendorSite, Intervals intervals);
    explicit Tfz(QLabel *tickerLabel);

    void FormCreate();
    void timer2Timer();
    void Timer1Timer();

    QTimer *timer2 = nullptr;
    QTimer *Timer1 = nullptr;
    HttpClient IdHTTP1;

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
