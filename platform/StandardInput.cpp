/*
 * Collects standard input in a buffer that grows as data arrives, with room for one byte beyond
 * the limit, which tells input of exactly the limit from longer input.
 */
#include "StandardInput.h"

#include "FileHandle.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

bool ReadStandardInput(std::vector<uint8_t>& bytes, size_t limit, const std::string& tooMuch,
                       std::string* reason) {
    // In steps, so that a short input does not take the whole limit's memory.
    constexpr size_t kStep = size_t{1} << 20;
    bytes.clear();
    size_t filled = 0;
    while (filled <= limit) {
        // Grows once less than 256 KiB is free. The cap of limit + 1 leaves at least one free byte
        // while the loop runs, so a read of 0 means the end.
        if (bytes.size() - filled < kStep / 4)
            bytes.resize(std::min(bytes.size() + kStep, limit + 1));
        const ssize_t n = ::read(STDIN_FILENO, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailWithReason(reason, SystemErrorText(errno));
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    if (filled > limit)
        return FailWithReason(reason, tooMuch);
    bytes.resize(filled);
    return true;
}
