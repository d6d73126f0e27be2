// Preloaded into korvex-cli by a test: the process sends itself the signal numbered in
// KORVEX_TEST_SIGNAL_AT_FSYNC when it syncs a file, that is when a write has put all its bytes
// into its temporary and not yet renamed it, the moment a signal must not leave it behind.
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (const char* number = std::getenv("KORVEX_TEST_SIGNAL_AT_FSYNC"))
        ::kill(::getpid(), std::atoi(number));
    return real(fd);
}
