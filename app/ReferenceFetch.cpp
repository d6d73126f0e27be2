/*
 * Downloads one HTTP answer and blocks the caller until it ends, by running a local event loop
 * around the asynchronous request. The timer and the progress handler each set a flag and abort
 * the reply, which then emits finished and so quits the loop. `bytes` is written only after every
 * check has passed; a failure leaves it alone and puts the cause in `reason`.
 */
#include "ReferenceFetch.h"

#include "VramReference.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

bool FetchRawVram(const QString& url, int timeoutMs, std::vector<uint8_t>& bytes, std::string& reason) {
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) {
        reason = "is not an HTTP address";
        return false;
    }
    QNetworkAccessManager manager;
    // The emulator runs on this machine or beside it: a proxy for the web would not reach it.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(address);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    bool tooLong = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // A server that sends more than VRAM holds is cut off rather than read to its end.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        // `total` is -1 while the length is unknown, so the count received is tested too.
        if (received > static_cast<qint64>(kReferenceBytes) || total > static_cast<qint64>(kReferenceBytes)) {
            tooLong = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    // Timers, painting and network events still run during the wait; only user input is held back.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    const QNetworkReply::NetworkError error = reply->error();
    const QByteArray body = error == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    // An abort also sets an error on the reply, so both flags are tested first; otherwise the
    // reason would tell of a cancelled operation instead of its cause.
    if (timedOut) {
        reason =
            "no complete answer within " + QString::number(timeoutMs / 1000.0).toStdString() + " seconds";
        return false;
    }
    if (tooLong) {
        reason = "the answer is longer than the " + std::to_string(kReferenceBytes) + " bytes of VRAM";
        return false;
    }
    if (error != QNetworkReply::NoError) {
        // Status 0 means that no HTTP status arrived, as when the connection is refused.
        reason = status != 0 ? "the server answered " + std::to_string(status) : errorText.toStdString();
        return false;
    }
    if (static_cast<size_t>(body.size()) != kReferenceBytes) {
        reason = "the answer holds " + std::to_string(body.size()) + " bytes, not the " +
                 std::to_string(kReferenceBytes) + " bytes of raw VRAM";
        return false;
    }
    bytes.assign(body.begin(), body.end());
    return true;
}
