#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Why a file operation failed is told to the user as text: the system's words for the failing
// call's errno ("No space left on device"), or ours for a refusal of our own. Objects that work
// in several steps keep the reason of their first failure (Error()); single operations take a
// `std::string* reason`. Callers hand the text on unchanged, up to the message that shows it.
std::string SystemErrorText(int errorNumber);
// Gives `text` to the caller's reason when it asked for one; false, so that a failing path can
// end with `return FailWithReason(reason, ...)`.
bool FailWithReason(std::string* reason, std::string text);

// Our own refusals.
constexpr const char* kReadOnlyFileReason = "the file is read-only";
constexpr const char* kNotRegularFileReason = "is not a regular file";

// An open file descriptor for reading, closed when the handle goes out of scope.
// Every transfer either moves its full count or fails; interrupted calls are retried.
class CFileHandle {
public:
    CFileHandle() = default;
    ~CFileHandle();
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    CFileHandle(CFileHandle&& other) noexcept;
    CFileHandle& operator=(CFileHandle&& other) noexcept;

    // Anything but a regular file is refused (a folder with the system's words for EISDIR), and
    // the open itself never waits, so a FIFO or a device cannot hang the program.
    bool OpenRead(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    // The path given to OpenRead, and why that open failed.
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

    // True only when exactly `count` bytes were read.
    bool ReadFull(void* buffer, size_t count);
    // Moves the position relative to where it stands; false when it would leave the file's start.
    bool SeekRelative(int64_t offset);
    bool SeekTo(int64_t position);
    int64_t Position() const;
    int64_t Size() const;
    // The size OpenRead found, without asking the system again; -1 while no file is open.
    int64_t OpenedSize() const { return m_openedSize; }
    // Bytes between the current position and the end of the file (0 when past it).
    int64_t Remaining() const;

private:
    int m_fd = -1;
    int64_t m_openedSize = -1;
    std::string m_path;
    std::string m_error;
};
