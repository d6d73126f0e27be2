/*
 * Turns integers and strings into little-endian bytes and back, through a buffer on each side. The
 * constructor fixes the direction by setting either the source or the sink, and calls for the
 * other direction do nothing or return false. Writes gather in WriteBytes and reach the atomic
 * file through Flush; reads draw on a window that FillBuffer tops up. The first failure sticks:
 * later reads and writes are refused, so a caller may run a series of them and check once. After
 * the last write Flush must be called, as nothing else hands over a partly filled buffer.
 */
#include "Archive.h"

#include "AtomicFile.h"
#include "FileHandle.h"
#include "LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kLongLength8 = 0xFF;
constexpr uint16_t kWideMarker = 0xFFFE;
constexpr uint16_t kLongLength16 = 0xFFFF;

// The caller passes no surrogates and nothing above 0x10FFFF; neither is checked here. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Unpaired surrogates cannot name a file on this side; they become U+FFFD.
std::string Utf16ToUtf8(const std::vector<uint16_t>& units) {
    constexpr uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            // The low half is used up; without this step it would come round again as an unpaired
            // surrogate.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

} // namespace

CArchive::CArchive(CFileHandle& source) : m_source(&source) {}

CArchive::CArchive(CAtomicFile& sink) : m_sink(&sink) {
    m_writeBuffer.reserve(kBufferSize);
}

const std::string& CArchive::GetFilePath() const {
    return m_source ? m_source->Path() : m_sink->Path();
}

void CArchive::Fail(std::string reason) {
    if (!m_failed)
        m_error = std::move(reason);
    m_failed = true;
}

void CArchive::WriteBytes(const void* data, size_t count) {
    // Nothing is returned here, so a caller learns of a failed write from Flush or IsFailed.
    if (!m_sink || m_failed)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A block is taken whole whatever its size, so the buffer can grow past kBufferSize before it
    // is flushed.
    m_writeBuffer.insert(m_writeBuffer.end(), bytes, bytes + count);
    if (m_writeBuffer.size() >= kBufferSize)
        Flush();
}

void CArchive::WriteByte(uint8_t value) {
    WriteBytes(&value, 1);
}

void CArchive::WriteUInt16(uint16_t value) {
    uint8_t bytes[2];
    WriteLE16(bytes, value);
    WriteBytes(bytes, sizeof bytes);
}

void CArchive::WriteUInt32(uint32_t value) {
    uint8_t bytes[4];
    WriteLE32(bytes, value);
    WriteBytes(bytes, sizeof bytes);
}

void CArchive::WriteInt32(int32_t value) {
    WriteUInt32(static_cast<uint32_t>(value));
}

void CArchive::WriteString(std::string_view text) {
    const size_t length = text.size();
    if (length < kLongLength8) {
        WriteByte(static_cast<uint8_t>(length));
    } else if (length < kWideMarker) {
        // A length of 300 is written as FF 2C 01.
        WriteByte(kLongLength8);
        WriteUInt16(static_cast<uint16_t>(length));
    } else if (length < 0xFFFFFFFFu) {
        // 65534 and 65535 would read back as the two 16-bit markers, so they take the long form
        // too: 65534 becomes FF FF FF FE FF 00 00.
        WriteByte(kLongLength8);
        WriteUInt16(kLongLength16);
        WriteUInt32(static_cast<uint32_t>(length));
    } else {
        // The form has no room for it; better a failed save than a file that reads back wrong.
        Fail("a path is too long for the project file");
        return;
    }
    WriteBytes(text.data(), length);
}

bool CArchive::Flush() {
    if (!m_sink)
        return false;
    if (!m_failed && !m_writeBuffer.empty() && !m_sink->Write(m_writeBuffer.data(), m_writeBuffer.size()))
        Fail(m_sink->Error());
    // Cleared after a failure as well: the bytes are dropped, and a second Flush doesn't try them
    // again but returns false.
    m_writeBuffer.clear();
    return !m_failed;
}

// Needs a source. False means that no bytes were added, because the file has ended, the buffer is
// full or the read failed. The archive isn't marked failed here: ReadBytes does that, while Peek
// accepts a short result.
bool CArchive::FillBuffer() {
    // The bytes not read yet move to the front, and the file tops the buffer up behind them.
    const size_t kept = m_readEnd - m_readPos;
    // The two ranges can overlap, which memcpy doesn't allow.
    std::memmove(m_readBuffer.data(), m_readBuffer.data() + m_readPos, kept);
    m_readPos = 0;
    m_readEnd = kept;
    const auto available = static_cast<uint64_t>(m_source->Remaining());
    // With 100 bytes kept, at most 3996 are asked for, and never more than the file reports as
    // remaining.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(available, kBufferSize - kept));
    if (count == 0 || !m_source->ReadFull(m_readBuffer.data() + kept, count))
        return false;
    m_readEnd += count;
    return true;
}

bool CArchive::ReadBytes(void* data, size_t count) {
    if (!m_source || m_failed)
        return false;
    auto* out = static_cast<uint8_t*>(data);
    while (count > 0) {
        // Refilled only when empty, so a value may straddle two fills. On failure the bytes copied
        // so far stay in the caller's memory, which is why the integer reads go through a local
        // array.
        if (m_readPos == m_readEnd && !FillBuffer()) {
            Fail("the file is cut short");
            return false;
        }
        const size_t chunk = std::min(count, m_readEnd - m_readPos);
        std::memcpy(out, m_readBuffer.data() + m_readPos, chunk);
        m_readPos += chunk;
        out += chunk;
        count -= chunk;
    }
    return true;
}

bool CArchive::ReadByte(uint8_t& value) {
    return ReadBytes(&value, 1);
}

bool CArchive::ReadUInt16(uint16_t& value) {
    uint8_t bytes[2];
    if (!ReadBytes(bytes, sizeof bytes))
        return false;
    value = ReadLE16(bytes);
    return true;
}

bool CArchive::ReadUInt32(uint32_t& value) {
    uint8_t bytes[4];
    if (!ReadBytes(bytes, sizeof bytes))
        return false;
    value = ReadLE32(bytes);
    return true;
}

bool CArchive::ReadInt32(int32_t& value) {
    uint32_t raw = 0;
    if (!ReadUInt32(raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

uint64_t CArchive::BytesLeft() const {
    if (!m_source)
        return 0;
    // Buffered bytes have already left the file's own count. One byte into a 10000-byte file, 4095
    // are buffered and 5904 remain, which makes 9999.
    return (m_readEnd - m_readPos) + static_cast<uint64_t>(m_source->Remaining());
}

size_t CArchive::Peek(void* data, size_t count) {
    if (!m_source || m_failed)
        return 0;
    // The result is ignored: at the end of the file, what is already buffered is still returned.
    if (m_readEnd - m_readPos < count)
        FillBuffer();
    const size_t copied = std::min(count, m_readEnd - m_readPos);
    std::memcpy(data, m_readBuffer.data() + m_readPos, copied);
    return copied;
}

// For a wide string the length counts 16-bit units, not bytes: FF FE FF 03 gives wide and 3.
bool CArchive::ReadStringLength(uint64_t& length, bool& wide) {
    wide = false;
    uint8_t length8 = 0;
    if (!ReadByte(length8))
        return false;
    if (length8 < kLongLength8) {
        length = length8;
        return true;
    }
    uint16_t length16 = 0;
    if (!ReadUInt16(length16))
        return false;
    if (length16 == kWideMarker) {
        // The marker is followed by the character count in the same short or long form.
        wide = true;
        if (!ReadByte(length8))
            return false;
        if (length8 < kLongLength8) {
            length = length8;
            return true;
        }
        if (!ReadUInt16(length16))
            return false;
    }
    // Both forms meet here. After the wide marker, a second 0xFFFE is an ordinary length of 65534.
    if (length16 < kLongLength16) {
        length = length16;
        return true;
    }
    uint32_t length32 = 0;
    if (!ReadUInt32(length32))
        return false;
    length = length32;
    return true;
}

bool CArchive::ReadString(std::string& text) {
    uint64_t length = 0;
    bool wide = false;
    if (!ReadStringLength(length, wide))
        return false;
    // Doubled in 64 bits, the largest 32-bit length can't overflow.
    const uint64_t byteCount = wide ? length * 2 : length;
    if (byteCount > BytesLeft()) {
        Fail("a path runs past the end of the file");
        return false;
    }
    if (!wide) {
        // Read into a local, so that `text` keeps its old value when the read fails.
        std::string bytes(static_cast<size_t>(length), '\0');
        if (!ReadBytes(bytes.data(), bytes.size()))
            return false;
        text = std::move(bytes);
        return true;
    }
    std::vector<uint16_t> units(static_cast<size_t>(length));
    for (uint16_t& unit : units) {
        if (!ReadUInt16(unit))
            return false;
    }
    text = Utf16ToUtf8(units);
    return true;
}
