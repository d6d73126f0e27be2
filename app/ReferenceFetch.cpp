/*
 * Fetches raw VRAM over HTTP, one request at a time, and hands the bytes or the reason for their
 * absence to a callback. Start sends the request, the reply's finished signal leads to a verdict,
 * and a zero-interval timer passes that verdict on. A missed deadline or an oversized answer
 * aborts the reply with its reason noted, so it ends on the same path as a normal finish. The
 * stored callback doubles as the mark that a fetch is under way.
 */
#include "ReferenceFetch.h"

#include "VramReference.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <utility>

namespace {

// The finished `reply` judged: cut off for `cutOffReason` if there is one, else refused unless
// it is a success of exactly the VRAM's size.
CFetchedVram Outcome(QNetworkReply& reply, const std::string& cutOffReason) {
    if (!cutOffReason.empty())
        return {{}, cutOffReason};
    // Without an HTTP answer, as when the connection is refused, the status attribute is invalid
    // and converts to 0, so Qt's own error text is used.
    if (reply.error() != QNetworkReply::NoError) {
        const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return {{},
                status != 0 ? "the server answered " + std::to_string(status)
                            : reply.errorString().toStdString()};
    }
    const QByteArray body = reply.readAll();
    if (static_cast<size_t>(body.size()) != kReferenceBytes)
        return {{},
                "the answer holds " + std::to_string(body.size()) + " bytes, not the " +
                    std::to_string(kReferenceBytes) + " bytes of raw VRAM"};
    return {std::vector<uint8_t>(body.begin(), body.end()), {}};
}

} // namespace

CReferenceFetch::CReferenceFetch() {
    // The emulator runs on this machine or beside it: a proxy for the web would not reach it.
    m_manager.setProxy(QNetworkProxy::NoProxy);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        CutOff("no complete answer within " + QString::number(m_deadline.interval() / 1000.0).toStdString() +
               " seconds");
    });
    m_delivery.setSingleShot(true);
    m_delivery.setInterval(0);
    connect(&m_delivery, &QTimer::timeout, this, &CReferenceFetch::OnDelivery);
}

CReferenceFetch::~CReferenceFetch() {
    Drop();
}

void CReferenceFetch::Start(const QString& url, int timeoutMs, Report report) {
    Abort();
    m_report = std::move(report);
    emit started(url);
    const QUrl address(url);
    // Refused through the delayed delivery too, so started() is still followed by stopped() and
    // the report does not run inside Start.
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) {
        Deliver({{}, "is not an HTTP address"});
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_cutOffReason.clear();
    m_reply = m_manager.get(request);
    // A server that sends more than VRAM holds is cut off rather than read to its end.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > static_cast<qint64>(kReferenceBytes) || total > static_cast<qint64>(kReferenceBytes))
            CutOff("the answer is longer than the " + std::to_string(kReferenceBytes) + " bytes of VRAM");
    });
    connect(m_reply, &QNetworkReply::finished, this, &CReferenceFetch::OnReplyFinished);
    m_deadline.start(timeoutMs);
}

void CReferenceFetch::Abort() {
    if (Drop())
        emit stopped();
}

void CReferenceFetch::CutOff(std::string reason) {
    // The reason has to be in place first: abort() emits finished(), and OnReplyFinished reads it
    // there.
    m_cutOffReason = std::move(reason);
    m_reply->abort();
}

void CReferenceFetch::OnReplyFinished() {
    m_deadline.stop();
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    // deleteLater leaves the reply alive until control returns to the event loop, so Outcome can
    // still read it.
    reply->deleteLater();
    Deliver(Outcome(*reply, m_cutOffReason));
}

void CReferenceFetch::Deliver(CFetchedVram outcome) {
    m_outcome = std::move(outcome);
    m_delivery.start();
}

void CReferenceFetch::OnDelivery() {
    // Both members are emptied before anything is called: IsFetching() is false when stopped()
    // goes out, and a Start inside the report cannot clear the outcome being read.
    const Report report = std::exchange(m_report, nullptr);
    const CFetchedVram outcome = std::exchange(m_outcome, {});
    emit stopped();
    report(outcome);
}

bool CReferenceFetch::Drop() {
    m_deadline.stop();
    m_delivery.stop();
    m_outcome = {};
    if (m_reply) {
        // Disconnected before the abort, whose finished() would otherwise run OnReplyFinished and
        // schedule a report.
        m_reply->disconnect(this);
        m_reply->abort();
        std::exchange(m_reply, nullptr)->deleteLater();
    }
    // Asked of the report rather than of m_reply, which is already null while an outcome waits for
    // delivery.
    const bool fetching = IsFetching();
    m_report = nullptr;
    return fetching;
}
