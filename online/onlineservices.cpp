#include "online/onlineservices.h"

#include "catalogue/dberror.h"
#include "catalogue/gbk.h"
#include "online/browser.h"
#include "online/tickerbody.h"
#include "settings.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

OnlineServices::OnlineServices(QLabel *tickerLabel)
    : OnlineServices(tickerLabel, QString::fromUtf8(settings::vendorSite), Intervals{}) {}

OnlineServices::OnlineServices(QLabel *tickerLabel, QString vendorSite, Intervals intervals)
    : m_tickerLabel(tickerLabel), m_vendorSite(std::move(vendorSite)) {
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
    tickerUrl = m_vendorSite.toUtf8();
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
    if (*version > 1400) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("墨澜吟苑"),
                        QStringLiteral("发现最新版本，请到官方网站升级！"), QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
        browser::openInSystemBrowser(m_vendorSite + QLatin1Char('/'));
    }
    if (tickerPairCount > 1)
        tickerTimer.start();
}

void OnlineServices::rotateTicker() {
    if (tickerIndex >= tickerPairCount)
        tickerIndex = 0;
    tickerCaption = gbk::decode(tickerList.at(2 * tickerIndex));
    tickerUrl = tickerList.at(2 * tickerIndex + 1);
    m_tickerLabel->setText(tickerCaption);
    ++tickerIndex;
}
