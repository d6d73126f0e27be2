#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QNetworkReply;

// Raw VRAM fetched over HTTP from an emulator's debugger server.

inline constexpr const char* kDefaultEmulatorVramUrl = "http://127.0.0.1:8080/api/v1/gpu/vram/raw";
// The whole exchange, from the request to the last byte; a debugger server answers at once.
inline constexpr int kEmulatorFetchTimeoutMs = 3000;

// What a fetch came to: the VRAM's bytes, or why there are none.
struct CFetchedVram {
    std::vector<uint8_t> bytes; // exactly kReferenceBytes, or empty
    std::string reason;         // set when `bytes` is empty
};

// One fetch at a time, while the event loop and the user go on. Starting another fetch,
// Abort and destruction drop the one under way without its report.
class CReferenceFetch final : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(const CFetchedVram&)>;

    CReferenceFetch();
    ~CReferenceFetch() override;
    CReferenceFetch(const CReferenceFetch&) = delete;
    CReferenceFetch& operator=(const CReferenceFetch&) = delete;

    // GETs `url` and calls `report` once: with the body only when the answer is a success of
    // exactly kReferenceBytes bytes within `timeoutMs` of the request, otherwise with the
    // reason. The report comes from the event loop, never from inside Start or the network's
    // own signals, so it may start the next fetch.
    void Start(const QString& url, int timeoutMs, Report report);
    void Abort();
    bool IsFetching() const { return static_cast<bool>(m_report); }

signals:
    void started(const QString& url);
    // Aborted, or about to report.
    void stopped();

private:
    // Gives up the reply for `reason` rather than waiting for its end.
    void CutOff(std::string reason);
    void OnReplyFinished();
    // Hands `outcome` to the report on the event loop's next turn.
    void Deliver(CFetchedVram outcome);
    void OnDelivery();
    // Forgets the fetch under way, silently; whether there was one.
    bool Drop();

    QNetworkAccessManager m_manager;
    QNetworkReply* m_reply = nullptr;
    QTimer m_deadline;
    QTimer m_delivery;
    std::string m_cutOffReason;
    CFetchedVram m_outcome;
    Report m_report;
};
