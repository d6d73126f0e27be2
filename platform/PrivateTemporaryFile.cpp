/*
 * Takes data through a named file in steps: Create makes it, Write fills it once and closes it,
 * and ReadAll opens it again by its path. The descriptor stays open from Create until Write closes
 * it; after a failed write the destructor does so.
 */
#include "PrivateTemporaryFile.h"

#include "EndingSignals.h"
#include "FileHandle.h"
#include "TemporaryCleanup.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

} // namespace

CPrivateTemporaryFile::~CPrivateTemporaryFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    // Comes after the unlink, so that a signal between the two still finds the path registered.
    UnregisterTemporary(m_slot);
}

bool CPrivateTemporaryFile::FailWithErrno() {
    // Reads errno first, so callers must come here straight from the failing call.
    m_error = SystemErrorText(errno);
    return false;
}

bool CPrivateTemporaryFile::Create(const std::string& suffix) {
    InstallTemporaryCleanup();
    std::string pattern = TemporaryFolder() + "/korvex-XXXXXX" + suffix;
    // Made and registered as one step, so that no signal finds it unregistered. mkostemps
    // creates the file exclusively, with mode 0600.
    CEndingSignalsBlocked blocked;
    // The six X's must stand directly before the suffix, whose length is passed for that: 4 for
    // ".png". The chosen name is written back into pattern.
    m_fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (m_fd < 0)
        return FailWithErrno();
    m_path = pattern;
    m_slot = RegisterTemporary(m_path);
    return true;
}

bool CPrivateTemporaryFile::Write(std::span<const uint8_t> bytes) {
    if (m_fd < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailWithErrno();
        // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
    // Closing can still report a failed write. The descriptor is given up either way, so that the
    // destructor does not close it twice.
    if (::close(m_fd) != 0) {
        m_fd = -1;
        return FailWithErrno();
    }
    m_fd = -1;
    return true;
}

bool CPrivateTemporaryFile::ReadAll(std::vector<uint8_t>& bytes) {
    CFileHandle file;
    const int64_t size = file.OpenRead(m_path) ? file.Size() : -1;
    if (size < 0) {
        m_error = file.Error();
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    if (file.ReadFull(bytes.data(), bytes.size()))
        return true;
    m_error = file.Error().empty() ? "the file could not be read" : file.Error();
    return false;
}
