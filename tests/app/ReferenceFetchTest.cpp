/*
 * Drives a reference fetch against a small HTTP server on the loopback interface and checks what
 * it reports, when, and how often. The fixture's Fetch runs one fetch from Start to its report
 * while the Qt event loop turns; CReports collects the reports and counts the stopped signals. The
 * last test starts, aborts and replaces fetches by hand, to show that an abandoned one stays
 * silent.
 */
#include "ReferenceFetch.h"

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "VramReference.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

// In milliseconds. The timeout cases below expect the text "within 0.3 seconds", so a change here
// must change them too.
constexpr int kShortTimeoutMs = 300;

// Byte i is i * 7 plus the number of its 2048-byte block, cut to 8 bits: byte 1 is 7, and byte
// 2048 is 1, since 14336 is a multiple of 256. Neighbouring blocks therefore differ, and a body
// with blocks swapped or shifted by one does not compare equal.
QByteArray Vram() {
    QByteArray body(static_cast<qsizetype>(kReferenceBytes), '\0');
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7 + (i >> 11));
    return body;
}

// The reports of one fetch, and the ends it signalled.
struct CReports {
    // Both lambdas hold this object's address, so it must stay in place while the fetch can still
    // report or signal.
    explicit CReports(CReferenceFetch& fetch) {
        QObject::connect(&fetch, &CReferenceFetch::stopped, [this] { ++stops; });
    }
    CReferenceFetch::Report Recorder() {
        return [this](const CFetchedVram& fetched) { reports.push_back(fetched); };
    }
    std::vector<CFetchedVram> reports;
    int stops = 0;
};

class ReferenceFetchTest : public ::testing::Test {
protected:
    // Qt needs an application object before the event loop can turn; each test gets its own.
    ReferenceFetchTest() : m_app(m_arguments.Count(), m_arguments.Values()) {}

    // Fetches `url` and waits for the report, which must come from the event loop, and once.
    CFetchedVram Fetch(const QString& url, int timeoutMs) {
        CReferenceFetch fetch;
        CReports recorded(fetch);
        fetch.Start(url, timeoutMs, recorded.Recorder());
        EXPECT_TRUE(fetch.IsFetching());
        // A report made inside Start would reach a caller that has not finished setting up.
        EXPECT_TRUE(recorded.reports.empty()) << "reported inside Start";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !recorded.reports.empty(); }, 5000));
        // A second report already queued gets its chance to arrive before the count is taken.
        QCoreApplication::processEvents();
        EXPECT_EQ(recorded.reports.size(), 1u);
        EXPECT_EQ(recorded.stops, 1);
        EXPECT_FALSE(fetch.IsFetching());
        // The expectations above do not end the function, so a fetch that never reported must not
        // reach front().
        return recorded.reports.empty() ? CFetchedVram{} : recorded.reports.front();
    }

    // Declared before m_app because members are built in this order and QApplication keeps using
    // argc and argv for its whole life.
    CArguments m_arguments;
    QApplication m_app;
};

TEST_F(ReferenceFetchTest, ExactlyTheVramsBytesAreTaken) {
    CLoopbackServer server;
    const QByteArray vram = Vram();
    server.answer = CLoopbackServer::Answer(200, vram);
    const CFetchedVram fetched = Fetch(server.Url(), kShortTimeoutMs * 10);
    EXPECT_TRUE(server.Request().startsWith("GET /api/v1/gpu/vram/raw HTTP/1.1\r\n"))
        << server.Request().toStdString();
    // Fatal on a mismatch, since memcmp reads kReferenceBytes from the fetched bytes.
    ASSERT_EQ(fetched.bytes.size(), kReferenceBytes) << fetched.reason;
    EXPECT_EQ(std::memcmp(fetched.bytes.data(), vram.data(), kReferenceBytes), 0);
}

// Every answer but the right one is refused with a reason, and nothing is kept; an answer that
// never comes or never ends is given up after the time allowed, not much later.
TEST_F(ReferenceFetchTest, WrongSlowAndMissingAnswersAreRefusedInTime) {
    // The slow case sends the first 5000 bytes of the answer, headers included, and then hangs;
    // the silent one sends nothing.
    const QByteArray vram = Vram();
    const struct {
        const char* name;
        QByteArray answer;
        bool hang;
        const char* reason;
    } cases[] = {
        {"short", CLoopbackServer::Answer(200, vram.left(1000)), false, "holds 1000 bytes"},
        {"long", CLoopbackServer::Answer(200, vram + "x"), false, "longer than"},
        {"error status", CLoopbackServer::Answer(404, vram), false, "answered 404"},
        {"slow", CLoopbackServer::Answer(200, vram).left(5000), true, "within 0.3 seconds"},
        {"silent", QByteArray(), true, "within 0.3 seconds"},
    };
    for (const auto& c : cases) {
        CLoopbackServer server;
        server.answer = c.answer;
        server.hang = c.hang;
        const auto start = std::chrono::steady_clock::now();
        const CFetchedVram fetched = Fetch(server.Url(), kShortTimeoutMs);
        // Two seconds leaves slack over the 0.3 allowed, yet is below the 5 seconds Fetch itself
        // would wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
        EXPECT_NE(fetched.reason.find(c.reason), std::string::npos) << c.name << ": " << fetched.reason;
        EXPECT_TRUE(fetched.bytes.empty()) << c.name;
    }

    // A URL that is not HTTP is refused through the same path: Fetch still demands a report after
    // Start has returned.
    const CFetchedVram notHttp = Fetch("file:///etc/hostname", kShortTimeoutMs);
    EXPECT_NE(notHttp.reason.find("HTTP"), std::string::npos) << notHttp.reason;
    EXPECT_TRUE(notHttp.bytes.empty());
    QString closed;
    {
        // The server ends with this block, so the URL kept from it has nobody left to answer.
        CLoopbackServer gone;
        closed = gone.Url();
    }
    const CFetchedVram refused = Fetch(closed, kShortTimeoutMs);
    EXPECT_TRUE(refused.bytes.empty());
    EXPECT_FALSE(refused.reason.empty());
}

// A fetch given up, by Abort, by the next Start or by its end, never reports, not even once its
// answer or its time limit comes.
TEST_F(ReferenceFetchTest, FetchesGivenUpNeverReport) {
    CLoopbackServer silent;
    silent.hang = true;
    CLoopbackServer right;
    right.answer = CLoopbackServer::Answer(200, Vram());

    std::vector<CFetchedVram> late;
    const auto recordLate = [&late](const CFetchedVram& fetched) { late.push_back(fetched); };
    {
        // Destroyed while its request is still unanswered; its callback must not run later.
        CReferenceFetch destroyed;
        destroyed.Start(silent.Url(), kShortTimeoutMs, recordLate);
    }
    CReferenceFetch fetch;
    CReports recorded(fetch);
    fetch.Start(silent.Url(), kShortTimeoutMs, recordLate);
    fetch.Abort();
    EXPECT_FALSE(fetch.IsFetching());
    EXPECT_EQ(recorded.stops, 1);
    fetch.Abort();
    EXPECT_EQ(recorded.stops, 1) << "nothing left to abort";

    // Each Start gives up the one before it, the refused file URL as well as the silent server;
    // only the last may report.
    fetch.Start("file:///etc/hostname", kShortTimeoutMs, recordLate);
    fetch.Start(silent.Url(), kShortTimeoutMs, recordLate);
    fetch.Start(right.Url(), kShortTimeoutMs * 10, recorded.Recorder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded.reports.empty(); }, 5000));
    EXPECT_EQ(recorded.reports.front().bytes.size(), kReferenceBytes) << recorded.reports.front().reason;
    // Twice the short limit, 600 ms, so the time limits of the fetches given up have passed before
    // the counts are checked.
    QTest::qWait(2 * kShortTimeoutMs);
    EXPECT_EQ(recorded.reports.size(), 1u);
    EXPECT_TRUE(late.empty()) << late.front().reason;
    // One stop from Abort, two from the fetches replaced by the next Start, and one from the fetch
    // that finished.
    EXPECT_EQ(recorded.stops, 4);
}

} // namespace
