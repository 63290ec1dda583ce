#include "online/onlineservices.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "base/vendor.h"
#include "online/tickerbody.h"

#include <QTimer>

OnlineServices::OnlineServices() : OnlineServices(vendor::site(), Intervals{}) {}

OnlineServices::OnlineServices(QString vendorSite, Intervals intervals)
    : m_vendorSite(std::move(vendorSite)) {
    setObjectName(QStringLiteral("fz"));
    fetchTimer.setObjectName(QStringLiteral("timer2"));
    fetchTimer.setInterval(intervals.fetchDelayMs);
    tickerTimer.setObjectName(QStringLiteral("Timer1"));
    tickerTimer.setInterval(intervals.tickMs);
    connect(&fetchTimer, &QTimer::timeout, this, &OnlineServices::fetchOnce);
    connect(&tickerTimer, &QTimer::timeout, this, &OnlineServices::rotateTicker);
    resetTicker();
    fetchTimer.start();
}

void OnlineServices::resetTicker() {
    tickerIndex = 0;
    m_tickerUrl = m_vendorSite.toUtf8();
}

void OnlineServices::fetchOnce() {
    try {
        fetch();
    } catch (...) {
        // The services stop quietly: no message, no retry.
        tickerTimer.stop();
        fetchTimer.stop();
    }
}

void OnlineServices::fetch() {
    fetchTimer.stop(); // never again in this run
    tickerList =
        parseTickerBody(http.get(m_vendorSite + QStringLiteral("/en/gdwx.php"), maxTickerBytes));
    tickerPairCount = static_cast<int>(tickerList.size() / 2);
    const std::optional<qint32> version = parseVersion(
        http.get(m_vendorSite + QStringLiteral("/en/ver.php?soft=mlyy"), maxVersionBytes));
    if (!version)
        throw AppError(QStringLiteral("is not a valid integer value"));
    if (*version > 1400)
        emit newerVersionFound();
    if (tickerPairCount > 1)
        tickerTimer.start();
}

void OnlineServices::rotateTicker() {
    if (tickerIndex >= tickerPairCount)
        tickerIndex = 0;
    tickerCaption = gbk::decode(tickerList.at(2 * tickerIndex));
    m_tickerUrl = tickerList.at(2 * tickerIndex + 1);
    emit tickerCaptionChanged(tickerCaption);
    ++tickerIndex;
}
