/*
 * Plays prepared answers from a loopback server to FetchRawVram and checks what comes back. The
 * first test accepts a complete body and compares it byte by byte; the second goes through
 * refusals, each of which must return false with a reason. Both run under a fixture that keeps a
 * QApplication alive around the fetch.
 */
#include "ReferenceFetch.h"

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "VramReference.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

constexpr int kShortTimeoutMs = 300;

// The low byte of i * 7 repeats every 256 bytes, so the shifted term makes each 2048-byte stretch
// differ from the one before: byte 0 is 0, byte 2048 is 1. A body with chunks swapped would then
// fail the comparison.
QByteArray Vram() {
    QByteArray body(static_cast<qsizetype>(kReferenceBytes), '\0');
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7 + (i >> 11));
    return body;
}

class ReferenceFetchTest : public ::testing::Test {
protected:
    ReferenceFetchTest() : m_app(m_arguments.Count(), m_arguments.Values()) {}
    // Must stay declared before m_app: members are built in this order, and QApplication keeps
    // referring to argc and argv for as long as it lives.
    CArguments m_arguments;
    QApplication m_app;
};

TEST_F(ReferenceFetchTest, ExactlyTheVramsBytesAreTaken) {
    CLoopbackServer server;
    const QByteArray vram = Vram();
    server.answer = CLoopbackServer::Answer(200, vram);
    std::vector<uint8_t> bytes;
    std::string reason;
    // Ten times the short limit, 3 seconds, so that a busy machine does not fail the good case.
    ASSERT_TRUE(FetchRawVram(server.Url(), kShortTimeoutMs * 10, bytes, reason)) << reason;
    EXPECT_TRUE(server.Request().startsWith("GET /api/v1/gpu/vram/raw HTTP/1.1\r\n"))
        << server.Request().toStdString();
    ASSERT_EQ(bytes.size(), kReferenceBytes);
    EXPECT_EQ(std::memcmp(bytes.data(), vram.data(), kReferenceBytes), 0);
}

// Every answer but the right one is refused with a reason, and nothing is kept; an answer that
// never comes or never ends is given up after the time allowed, not much later.
TEST_F(ReferenceFetchTest, WrongSlowAndMissingAnswersAreRefusedInTime) {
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
        std::vector<uint8_t> bytes;
        std::string reason;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FetchRawVram(server.Url(), kShortTimeoutMs, bytes, reason)) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        EXPECT_TRUE(bytes.empty()) << c.name;
    }

    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_FALSE(FetchRawVram("file:///etc/hostname", kShortTimeoutMs, bytes, reason));
    EXPECT_NE(reason.find("HTTP"), std::string::npos) << reason;
    QString closed;
    {
        // The server is gone at the end of this block, leaving a well-formed URL that nobody
        // answers.
        CLoopbackServer gone;
        closed = gone.Url();
    }
    EXPECT_FALSE(FetchRawVram(closed, kShortTimeoutMs, bytes, reason));
    EXPECT_FALSE(reason.empty());
}

} // namespace
