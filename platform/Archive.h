#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CFileHandle;
class CAtomicFile;

// The byte stream a document is serialised through: little-endian values and length-prefixed
// strings, buffered over a file opened for reading or an atomic file being written.
//
// Nothing throws. A read that runs past the end of the file or a write that fails marks the
// archive failed, with the reason; the caller (the document framework) then reports a failed
// open or save.
// A document that is told by the user to stop marks it aborted instead, which the framework
// treats as an operation that did not happen, without a message.
class CArchive {
public:
    explicit CArchive(CFileHandle& source);
    explicit CArchive(CAtomicFile& sink);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_sink != nullptr; }
    bool IsLoading() const { return m_source != nullptr; }

    void WriteBytes(const void* data, size_t count);
    void WriteByte(uint8_t value);
    void WriteUInt16(uint16_t value);
    void WriteUInt32(uint32_t value);
    void WriteInt32(int32_t value);
    // The length prefix is 1 byte up to 254, 0xFF + 16 bits up to 65533, else 0xFF 0xFFFF + 32 bits.
    void WriteString(std::string_view text);
    // Hands the buffered bytes to the file; false when this or any earlier write failed.
    bool Flush();

    // Each read returns false, and marks the archive failed, when the file ends first.
    bool ReadBytes(void* data, size_t count);
    bool ReadByte(uint8_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadUInt32(uint32_t& value);
    bool ReadInt32(int32_t& value);
    // Also accepts the wide form (0xFF, 0xFFFE, a length, 16-bit characters), returned as UTF-8.
    // A length larger than the bytes left fails before anything is allocated for it.
    bool ReadString(std::string& text);
    // Bytes between the read position and the end of the file.
    uint64_t BytesLeft() const;
    // Copies up to `count` (at most 4096) bytes from the read position without moving it;
    // returns how many the file held.
    size_t Peek(void* data, size_t count);

    // The file being read or written.
    const std::string& GetFilePath() const;

    bool IsFailed() const { return m_failed; }
    // The reason of the first failure.
    const std::string& Error() const { return m_error; }
    void Fail(std::string reason);
    bool IsAborted() const { return m_aborted; }
    void Abort() { m_aborted = true; }

private:
    bool ReadStringLength(uint64_t& length, bool& wide);
    bool FillBuffer();

    static constexpr size_t kBufferSize = 4096;

    CFileHandle* m_source = nullptr;
    CAtomicFile* m_sink = nullptr;
    std::vector<uint8_t> m_writeBuffer;
    std::array<uint8_t, kBufferSize> m_readBuffer{};
    size_t m_readPos = 0;
    size_t m_readEnd = 0;
    bool m_failed = false;
    std::string m_error;
    bool m_aborted = false;
};
