#include "EndingSignals.h"

#include "TemporaryCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <signal.h>
#include <string>
#include <unistd.h>

// The temporaries being written, for the signal handler to remove. The handler may neither
// allocate nor lock, and a batch holds many temporaries at once, so the slots come in chunks
// that are chained as they are needed and never freed: whatever the handler reads, on any
// thread, stays valid memory. A slot is taken (2) while its path is copied in and only then
// marked in use (1).
struct CTemporarySlot {
    std::atomic<int> state{0};
    std::atomic<const char*> path{nullptr};
    char shortPath[256];
    char* longPath = nullptr; // PATH_MAX bytes, made for the first long path and kept
};

namespace {

struct CTemporaryChunk {
    CTemporarySlot slots[64];
    std::atomic<CTemporaryChunk*> next{nullptr};
};
CTemporaryChunk g_temporaries;
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");
static_assert(std::atomic<CTemporaryChunk*>::is_always_lock_free, "the handler follows the chain");

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporariesAndEnd(int signalNumber) {
    for (CTemporaryChunk* chunk = &g_temporaries; chunk; chunk = chunk->next.load())
        for (CTemporarySlot& slot : chunk->slots)
            if (slot.state.load() == 1)
                ::unlink(slot.path.load());
    // Ended as the signal would have ended the program without the handler.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

} // namespace

void InstallTemporaryCleanup() {
    for (int signalNumber : kEndingSignals) {
        struct sigaction current {};
        if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        struct sigaction handler {};
        handler.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&handler.sa_mask);
        for (int other : kEndingSignals)
            sigaddset(&handler.sa_mask, other);
        ::sigaction(signalNumber, &handler, nullptr);
    }
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        (current.sa_flags & SA_SIGINFO) == 0)
        ::signal(SIGXFSZ, SIG_IGN);
}

CTemporarySlot* RegisterTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX)
        return nullptr;
    for (CTemporaryChunk* chunk = &g_temporaries;;) {
        for (CTemporarySlot& slot : chunk->slots) {
            int expected = 0;
            if (slot.state.load(std::memory_order_relaxed) != 0 ||
                !slot.state.compare_exchange_strong(expected, 2))
                continue;
            char* copy = slot.shortPath;
            if (path.size() >= sizeof slot.shortPath) {
                if (!slot.longPath)
                    slot.longPath = new char[PATH_MAX];
                copy = slot.longPath;
            }
            std::memcpy(copy, path.c_str(), path.size() + 1);
            slot.path.store(copy);
            slot.state.store(1);
            return &slot;
        }
        CTemporaryChunk* next = chunk->next.load();
        if (!next) {
            // Another thread may chain one first; then this one goes after it.
            auto* made = new CTemporaryChunk;
            CTemporaryChunk* none = nullptr;
            if (chunk->next.compare_exchange_strong(none, made))
                next = made;
            else {
                delete made;
                next = none;
            }
        }
        chunk = next;
    }
}

void UnregisterTemporary(CTemporarySlot*& slot) {
    if (slot)
        slot->state.store(0);
    slot = nullptr;
}

CEndingSignalsBlocked::CEndingSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signalNumber : kEndingSignals)
        sigaddset(&blocked, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &m_previous);
}

CEndingSignalsBlocked::~CEndingSignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
