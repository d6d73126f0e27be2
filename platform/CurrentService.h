#pragma once

#include <utility>

// The process's current implementation of a service interface (message boxes, choosers,
// dialogs): the GUI installs the real one, the CLI its own, tests a scripted one. Each
// service's Current...() function supplies a default while none is installed.
template <class TService> class CCurrentService {
public:
    static TService* Get() { return s_current; }
    // Installs `service` (nullptr restores the default) and returns the one it replaces.
    static TService* Set(TService* service) { return std::exchange(s_current, service); }

private:
    static inline TService* s_current = nullptr;
};

// Installs a service for the lifetime of the guard.
template <class TService> class CScopedService {
public:
    explicit CScopedService(TService& service) : m_previous(CCurrentService<TService>::Set(&service)) {}
    ~CScopedService() { CCurrentService<TService>::Set(m_previous); }
    CScopedService(const CScopedService&) = delete;
    CScopedService& operator=(const CScopedService&) = delete;

private:
    TService* m_previous;
};
