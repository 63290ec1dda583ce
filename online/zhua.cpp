#include "online/zhua.h"

#include "catalogue/dberror.h"
#include "catalogue/gbk.h"
#include "online/browser.h"
#include "online/tickerbody.h"
#include "settings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

Tfz::Tfz(QLabel *tickerLabel) : Tfz(tickerLabel, QString::fromUtf8(settings::vendorSite), Intervals{}) {}

Tfz::Tfz(QLabel *tickerLabel, QString vendorSite, Intervals intervals)
    : m_tickerLabel(tickerLabel), m_vendorSite(std::move(vendorSite))
{
    setObjectName(QStringLiteral("fz"));
    timer2 = new QTimer(this);
    timer2->setObjectName(QStringLiteral("timer2"));
    timer2->setInterval(intervals.fetchDelayMs);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(intervals.tickMs);
    connect(timer2, &QTimer::timeout, this, &Tfz::timer2Timer);
    connect(Timer1, &QTimer::timeout, this, &Tfz::Timer1Timer);
    FormCreate();
    timer2->start();
}

void Tfz::FormCreate()
{
    tickerIndex = 0;
    tickerUrl = m_vendorSite.toUtf8();
}

void Tfz::timer2Timer()
{
    try {
        fetch();
    } catch (...) {
        // The services stop quietly: no message, no retry.
        Timer1->stop();
        timer2->stop();
    }
}

void Tfz::fetch()
{
    timer2->stop(); // never again in this run
    tickerList = parseTickerBody(IdHTTP1.get(m_vendorSite + QStringLiteral("/en/gdwx.php"), maxTickerBytes));
    tickerPairCount = static_cast<int>(tickerList.size() / 2);
    const std::optional<qint32> version = parseVersion(IdHTTP1.get(m_vendorSite + QStringLiteral("/en/ver.php?soft=mlyy"), maxVersionBytes));
    if (!version)
        throw AppError(QStringLiteral("is not a valid integer value"));
    if (*version > 1400) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("墨澜吟苑"), QStringLiteral("发现最新版本，请到官方网站升级！"),
                        QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
        browser::openInSystemBrowser(m_vendorSite + QLatin1Char('/'));
    }
    if (tickerPairCount > 1)
        Timer1->start();
}

void Tfz::Timer1Timer()
{
    if (tickerIndex >= tickerPairCount)
        tickerIndex = 0;
    tickerCaption = gbk::decode(tickerList.at(2 * tickerIndex));
    tickerUrl = tickerList.at(2 * tickerIndex + 1);
    m_tickerLabel->setText(tickerCaption);
    ++tickerIndex;
}
