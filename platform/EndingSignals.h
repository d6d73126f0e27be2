#pragma once

#include <csignal>

// Holds back SIGINT, SIGTERM and SIGHUP while it lives; they arrive when it goes away.
class CEndingSignalsBlocked {
public:
    CEndingSignalsBlocked();
    ~CEndingSignalsBlocked();
    CEndingSignalsBlocked(const CEndingSignalsBlocked&) = delete;
    CEndingSignalsBlocked& operator=(const CEndingSignalsBlocked&) = delete;

private:
    sigset_t m_previous;
};
