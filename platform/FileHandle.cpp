/*
 * Owns one POSIX descriptor for reading regular files and turns errno values into text. OpenRead
 * accepts a file only after fstat has shown its type, and a failure leaves the handle closed.
 * While closed, m_fd is -1, and reads, seeks and queries check for that before any system call. A
 * move hands the descriptor over, so one handle at a time closes it.
 */
#include "FileHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

std::string SystemErrorText(int errorNumber) {
    return std::strerror(errorNumber);
}

// Returns false whatever happens, so a caller can store the reason and fail in one statement; a
// null reason drops the text.
bool FailWithReason(std::string* reason, std::string text) {
    if (reason)
        *reason = std::move(text);
    return false;
}

CFileHandle::~CFileHandle() {
    Close();
}

CFileHandle::CFileHandle(CFileHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_openedSize(std::exchange(other.m_openedSize, -1)),
      m_path(std::move(other.m_path)), m_error(std::move(other.m_error)) {}

CFileHandle& CFileHandle::operator=(CFileHandle&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten; the self-check keeps a
        // self-move from closing it.
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_openedSize = std::exchange(other.m_openedSize, -1);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool CFileHandle::OpenRead(const std::string& path) {
    Close();
    m_path = path;
    m_error.clear();
    // Opening a FIFO or a device may wait for a writer forever; without blocking, the open
    // returns at once and the file's type decides.
    do {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        m_error = SystemErrorText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        m_error = SystemErrorText(errno);
    } else if (S_ISDIR(st.st_mode)) {
        m_error = SystemErrorText(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        m_error = kNotRegularFileReason;
    } else {
        // O_NONBLOCK is the one flag given that F_SETFL changes, so clearing them all needs no
        // F_GETFL first: a header read is a handful of system calls, and each one counts.
        ::fcntl(m_fd, F_SETFL, 0);
        m_openedSize = st.st_size;
        return true;
    }
    // Close leaves m_path and m_error alone, so the reason set above can still be read.
    Close();
    return false;
}

void CFileHandle::Close() {
    m_openedSize = -1;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CFileHandle::ReadFull(void* buffer, size_t count) {
    if (m_fd < 0)
        return false;
    auto* out = static_cast<unsigned char*>(buffer);
    while (count > 0) {
        ssize_t n = ::read(m_fd, out, count);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file: too few bytes count as failure, though those already read
        // stay in the buffer and the position has moved.
        if (n <= 0)
            return false;
        out += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool CFileHandle::SeekRelative(int64_t offset) {
    return m_fd >= 0 && ::lseek(m_fd, static_cast<off_t>(offset), SEEK_CUR) >= 0;
}

bool CFileHandle::SeekTo(int64_t position) {
    return m_fd >= 0 && position >= 0 && ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) >= 0;
}

int64_t CFileHandle::Position() const {
    // Seeking by zero reports the offset without moving it.
    return m_fd >= 0 ? ::lseek(m_fd, 0, SEEK_CUR) : -1;
}

int64_t CFileHandle::Size() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

int64_t CFileHandle::Remaining() const {
    int64_t size = Size();
    int64_t pos = Position();
    // A seek may go past the end: size 100 and position 120 give 0, not -20. A closed handle gives
    // 0 too.
    if (size < 0 || pos < 0 || pos > size)
        return 0;
    return size - pos;
}
