#include "online/onlineservices.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "base/vendor.h"
#include "online/httpclient.h"
#include "online/tickerbody.h"

#include <QThread>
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

OnlineServices::~OnlineServices() {
    if (!m_worker)
        return;
    m_stopping = true;
    // Said again until the thread ends: a request started after the first word hears the next.
    while (!m_worker->wait(50))
        emit abortRequested();
}

void OnlineServices::abortFetch() {
    emit abortRequested();
}

void OnlineServices::fetchOnce() {
    fetchTimer.stop(); // never again in this run
    if (m_worker)
        return;
    m_worker.reset(QThread::create([this, site = m_vendorSite] { m_result = fetch(site); }));
    connect(m_worker.get(), &QThread::finished, this, &OnlineServices::takeResult);
    m_worker->start();
}

// On the fetch's thread. The version is asked for only once the ticker list has come and
// been read, as before: the same requests, in the same order, on the same connection.
OnlineServices::FetchResult OnlineServices::fetch(const QString &site) {
    HttpClient http;
    connect(this, &OnlineServices::abortRequested, &http, &HttpClient::abort);
    FetchResult result;
    try {
        if (m_stopping)
            return result;
        result.tickerList =
            parseTickerBody(http.get(site + QStringLiteral("/en/gdwx.php"), maxTickerBytes));
        if (m_stopping)
            return result;
        result.versionBody =
            http.get(site + QStringLiteral("/en/ver.php?soft=mlyy"), maxVersionBytes);
    } catch (...) {
        // What was found so far is kept; the rest stays empty.
    }
    return result;
}

void OnlineServices::takeResult() {
    if (!m_result.tickerList)
        return stop();
    tickerList = *m_result.tickerList;
    tickerPairCount = static_cast<int>(tickerList.size() / 2);
    if (!m_result.versionBody)
        return stop();
    const std::optional<qint32> version = parseVersion(*m_result.versionBody);
    if (!version)
        return stop(); // "is not a valid integer value"
    if (*version > 1400)
        emit newerVersionFound();
    if (tickerPairCount > 1)
        tickerTimer.start();
    emit fetchFinished();
}

// The services stop quietly: no message, no retry.
void OnlineServices::stop() {
    tickerTimer.stop();
    fetchTimer.stop();
    emit fetchFinished();
}

void OnlineServices::rotateTicker() {
    if (tickerIndex >= tickerPairCount)
        tickerIndex = 0;
    tickerCaption = gbk::decode(tickerList.at(2 * tickerIndex));
    m_tickerUrl = tickerList.at(2 * tickerIndex + 1);
    emit tickerCaptionChanged(tickerCaption);
    ++tickerIndex;
}

QString OnlineServices::tickerAddress() const {
    return gbk::decode(m_tickerUrl);
}
