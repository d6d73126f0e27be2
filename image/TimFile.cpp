#include "TimEntry.h"

#include "AtomicFile.h"
#include "AtomicFileBatch.h"
#include "FileHandle.h"
#include "LittleEndian.h"
#include "PixelRows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Buffers are allocated only for sizes the file has been checked to hold, but a very
// large file can still exhaust memory; that ends the load like any other failure.
template <typename T> std::unique_ptr<T[]> Allocate(size_t count) {
    try {
        return std::unique_ptr<T[]>(new T[count]());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The same without clearing, for a block that is filled in full straight away.
std::unique_ptr<uint8_t[]> AllocateForOverwrite(size_t count) {
    try {
        return std::make_unique_for_overwrite<uint8_t[]>(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void DecodeBlockHeader(const uint8_t* h, uint32_t& bnum, uint16_t& x, uint16_t& y, uint16_t& w,
                       uint16_t& hgt) {
    bnum = ReadLE32(h);
    x = ReadLE16(h + 4);
    y = ReadLE16(h + 6);
    w = ReadLE16(h + 8);
    hgt = ReadLE16(h + 10);
}

void EncodeBlockHeader(uint8_t* h, uint32_t bnum, uint16_t x, uint16_t y, uint16_t w, uint16_t hgt) {
    WriteLE32(h, bnum);
    WriteLE16(h + 4, x);
    WriteLE16(h + 6, y);
    WriteLE16(h + 8, w);
    WriteLE16(h + 10, hgt);
}

uint8_t SwapNibbles(uint8_t b) {
    return static_cast<uint8_t>((b >> 4) | (b << 4));
}

// A TIM's headers lie in its first bytes when its CLUT block holds at most one 8-bit row, as
// nearly every file's does: those are read at once.
constexpr size_t kTimStartBytes = kTimFileHeaderSize + kTimBlockHeaderSize + 512 + kTimBlockHeaderSize;

// The bytes of a TIM file's headers: its start read once, a header behind a larger CLUT block
// read where it lies.
class CTimHeaderBytes {
public:
    explicit CTimHeaderBytes(CFileHandle& file)
        : m_file(file), m_fileSize(std::max<int64_t>(file.OpenedSize(), 0)) {
        m_startHeld = static_cast<size_t>(std::min<int64_t>(m_fileSize, kTimStartBytes));
        if (!file.ReadFull(m_start, m_startHeld))
            m_startHeld = 0;
    }

    // The `count` bytes (at most one block header) at `offset`; null when the file ends first.
    const uint8_t* At(uint64_t offset, size_t count) {
        if (offset + count <= m_startHeld)
            return m_start + offset;
        if (count > sizeof m_header || offset + count > static_cast<uint64_t>(m_fileSize) ||
            !m_file.SeekTo(static_cast<int64_t>(offset)) || !m_file.ReadFull(m_header, count))
            return nullptr;
        return m_header;
    }

private:
    CFileHandle& m_file;
    int64_t m_fileSize;
    uint8_t m_start[kTimStartBytes];
    size_t m_startHeld = 0;
    uint8_t m_header[kTimBlockHeaderSize];
};

// Where the pixel block's header starts: behind the file header and the CLUT block.
uint64_t PixelHeaderOffset(const CTimEntry& entry) {
    return kTimFileHeaderSize + (entry.HasClut() ? uint64_t{entry.clutBnum} : 0);
}

// Takes the headers of the TIM file open in `file` into `entry` and checks that the file holds
// the blocks they describe, so that reading the blocks' data cannot run out of file.
bool TakeTimHeaders(CFileHandle& file, CTimEntry& entry, std::string* reason) {
    const int64_t fileSize = file.OpenedSize();
    CTimHeaderBytes bytes(file);
    const uint8_t* header = bytes.At(0, kTimFileHeaderSize);
    if (header == nullptr)
        return FailWithReason(reason, "the file is shorter than a TIM header");
    entry.timId = ReadLE32(header);
    entry.timFlag = ReadLE32(header + 4);
    if (entry.timId != kTimId)
        return FailWithReason(reason, "not a TIM file (the ID word is not 0x10)");

    if ((entry.timFlag & ~(kTimFlagClut | kTimFlagDepthMask)) != 0)
        return FailWithReason(reason, "unsupported TIM type (flag " + std::to_string(entry.timFlag) +
                                          "); only flags 0 to 3 and 8 to 11 are read");
    static constexpr int32_t kDepths[] = {DEPTH_4BIT, DEPTH_8BIT, DEPTH_15BIT, DEPTH_24BIT};
    entry.depth = kDepths[entry.timFlag & kTimFlagDepthMask];

    if (entry.HasClut()) {
        const uint8_t* block = bytes.At(kTimFileHeaderSize, kTimBlockHeaderSize);
        if (block == nullptr)
            return FailWithReason(reason, "the CLUT header is cut short");
        DecodeBlockHeader(block, entry.clutBnum, entry.clutX, entry.clutY, entry.clutW, entry.clutH);
        if (entry.clutBnum < kTimBlockHeaderSize)
            return FailWithReason(reason, "the CLUT block length is below 12 bytes");
        if (entry.clutBnum - kTimBlockHeaderSize > fileSize - (kTimFileHeaderSize + kTimBlockHeaderSize))
            return FailWithReason(reason, "the CLUT block runs past the end of the file");
    }

    const uint64_t pixelHeader = PixelHeaderOffset(entry);
    const uint8_t* block = bytes.At(pixelHeader, kTimBlockHeaderSize);
    if (block == nullptr)
        return FailWithReason(reason, "the pixel header is cut short");
    DecodeBlockHeader(block, entry.pixBnum, entry.pixX, entry.pixY, entry.pixW, entry.pixH);
    if (entry.pixBnum < kTimBlockHeaderSize)
        return FailWithReason(reason, "the pixel block length is below 12 bytes");

    // Some tools write a pixel block length smaller than the pixel data; the console goes
    // by width x height, so do we, when the file holds that much.
    const uint64_t needed = uint64_t{entry.pixW} * entry.pixH * 2;
    const uint64_t dataBytes = entry.pixBnum - kTimBlockHeaderSize;
    const auto remaining = static_cast<uint64_t>(fileSize) - (pixelHeader + kTimBlockHeaderSize);
    if (dataBytes < needed) {
        if (needed > remaining || needed + kTimBlockHeaderSize > UINT32_MAX)
            return FailWithReason(reason, "the pixel data is shorter than width x height");
        entry.pixBnum = static_cast<uint32_t>(needed + kTimBlockHeaderSize);
    } else if (dataBytes > remaining) {
        return FailWithReason(reason, "the pixel block runs past the end of the file");
    }
    return true;
}

} // namespace

bool CTimEntry::ReadTimHeaders(std::string* reason) {
    CFileHandle file;
    if (!file.OpenRead(path))
        return FailWithReason(reason, file.Error());
    return TakeTimHeaders(file, *this, reason);
}

bool CTimEntry::ReadTim(std::string* reason) {
    CFileHandle file;
    if (!file.OpenRead(path))
        return FailWithReason(reason, file.Error());
    if (!TakeTimHeaders(file, *this, reason))
        return false;

    std::unique_ptr<uint16_t[]> clut;
    if (HasClut()) {
        // The whole block is kept, so every palette row survives an export. A last row the
        // block holds only part of is filled out from the bytes behind it, as far as the file
        // goes (the rest stays black: a small file of few colours is still a whole TIM).
        // (An odd-length block needs no filling out for its half word.)
        constexpr int64_t kClutData = kTimFileHeaderSize + kTimBlockHeaderSize;
        const uint32_t dataBytes = clutBnum - kTimBlockHeaderSize;
        const uint32_t heldWords = ClutWordsNeeded(depth, clutW, clutH, dataBytes);
        const uint32_t heldBytes = heldWords * 2 > dataBytes + 1 ? heldWords * 2 : dataBytes;
        const auto readBytes =
            static_cast<uint32_t>(std::min<int64_t>(heldBytes, file.OpenedSize() - kClutData));
        clut = Allocate<uint16_t>((heldBytes + 1) / 2);
        if (!clut)
            return FailWithReason(reason, "not enough memory for the CLUT");
        if (!file.SeekTo(kClutData) || !file.ReadFull(clut.get(), readBytes))
            return FailWithReason(reason, "the CLUT data is cut short");
        // The words were read as bytes; make them host words, the half word at the end of an
        // odd-length block included (its missing high byte is the cleared one behind it).
        auto* bytes = reinterpret_cast<uint8_t*>(clut.get());
        for (uint32_t i = 0; i < (heldBytes + 1) / 2; ++i)
            clut[i] = ReadLE16(bytes + 2 * i);
    }

    const size_t dataBytes = pixBnum - kTimBlockHeaderSize;
    auto pixels = AllocateForOverwrite(dataBytes);
    if (!pixels)
        return FailWithReason(reason, "not enough memory for the pixel data");
    if (!file.SeekTo(static_cast<int64_t>(PixelHeaderOffset(*this) + kTimBlockHeaderSize)) ||
        !file.ReadFull(pixels.get(), dataBytes))
        return FailWithReason(reason, "the pixel data is cut short");

    pClut = clut.release();
    pPixData = pixels.release();
    return true;
}

int64_t TimImageEnd(CFileHandle& file) {
    const int64_t size = file.Size();
    uint8_t header[kTimFileHeaderSize];
    if (!file.SeekTo(0) || !file.ReadFull(header, sizeof header) || ReadLE32(header) != kTimId ||
        ReadLE32(header + 4) > 15)
        return -1;
    int64_t at = kTimFileHeaderSize;
    uint8_t block[kTimBlockHeaderSize];
    if ((ReadLE32(header + 4) & 8) != 0) {
        if (!file.ReadFull(block, sizeof block) || ReadLE32(block) < kTimBlockHeaderSize)
            return -1;
        at += ReadLE32(block);
    }
    if (!file.SeekTo(at) || !file.ReadFull(block, sizeof block) || ReadLE32(block) < kTimBlockHeaderSize)
        return -1;
    // As the reader takes it: width x height when the block length says less.
    const uint64_t data = std::max<uint64_t>(ReadLE32(block) - kTimBlockHeaderSize,
                                             uint64_t{ReadLE16(block + 8)} * ReadLE16(block + 10) * 2);
    const int64_t end = at + static_cast<int64_t>(kTimBlockHeaderSize + data);
    return end <= size ? end : -1;
}

bool HoldsTimImage(const std::string& path) {
    CFileHandle file;
    return file.OpenRead(path) && TimImageEnd(file) >= 0;
}

bool CTimEntry::WriteTim(const std::string& targetPath, std::string* reason) {
    return WriteTimFile(targetPath, nullptr, reason);
}

bool CTimEntry::RewriteTim(const std::string& targetPath, std::string* reason, CAtomicFileBatch* batch) {
    CFileHandle old;
    if (old.OpenRead(targetPath) && TimImageEnd(old) >= 0)
        return WriteTimFile(targetPath, &old, reason, batch);
    return WriteTimFile(targetPath, nullptr, reason, batch);
}

bool CTimEntry::WriteTimFile(const std::string& targetPath, CFileHandle* following, std::string* reason,
                             CAtomicFileBatch* batch) {
    if (pPixData == nullptr)
        PackDibToTim();
    if (pPixData == nullptr || pixBnum < kTimBlockHeaderSize ||
        (HasClut() && (pClut == nullptr || clutBnum < kTimBlockHeaderSize)))
        return FailWithReason(reason, kIncompleteImageReason);

    CAtomicFile single;
    CAtomicFile& file = batch ? batch->Add() : single;
    uint8_t header[kTimFileHeaderSize];
    WriteLE32(header, timId);
    WriteLE32(header + 4, timFlag);
    bool ok = file.Open(targetPath) && file.Write(header, sizeof header);

    uint8_t block[kTimBlockHeaderSize];
    if (ok && HasClut()) {
        // Never more than the entry holds, whatever the header says.
        const size_t dataBytes =
            std::min<size_t>(clutBnum - kTimBlockHeaderSize, size_t{ClutWordsHeld()} * 2);
        EncodeBlockHeader(block, clutBnum, clutX, clutY, clutW, clutH);
        ok = file.Write(block, sizeof block);
        uint8_t chunk[512];
        for (size_t done = 0; ok && done < dataBytes; done += sizeof chunk) {
            const size_t count = std::min(sizeof chunk, dataBytes - done);
            for (size_t i = 0; i < count; ++i)
                chunk[i] = static_cast<uint8_t>(pClut[(done + i) / 2] >> (((done + i) & 1) * 8));
            ok = file.Write(chunk, count);
        }
    }
    if (ok) {
        EncodeBlockHeader(block, pixBnum, pixX, pixY, pixW, pixH);
        ok = file.Write(block, sizeof block) && file.Write(pPixData, pixBnum - kTimBlockHeaderSize);
    }
    if (ok && following) {
        // The images after the first one stay as they were, behind the new first one.
        std::vector<uint8_t> chunk(1 << 16);
        ok = following->SeekTo(TimImageEnd(*following));
        for (int64_t left = following->Remaining(); ok && left > 0;) {
            const auto count =
                static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
            ok = following->ReadFull(chunk.data(), count) && file.Write(chunk.data(), count);
            left -= static_cast<int64_t>(count);
        }
        if (!ok && file.Error().empty())
            file.Abandon("the images after the first one could not be read");
    }
    if (ok && (batch ? file.Finish() : file.Commit()))
        return true;
    // A batch leaves out, or fails for, a member whose writer gave up.
    file.Abandon(file.Error());
    return FailWithReason(reason, file.Error());
}

void CTimEntry::PackDibToTim() {
    if (pDibBits == nullptr || pixBnum < kTimBlockHeaderSize)
        return;
    const uint32_t stride = DibStride(depth, pixW);
    const uint64_t rowBytes = uint64_t{pixW} * 2;
    if (uint64_t{stride} * pixH > static_cast<uint64_t>(dibSize) ||
        rowBytes * pixH > pixBnum - kTimBlockHeaderSize)
        return;

    timId = kTimId;
    timFlag = TimFlagOf(depth);

    const size_t dataBytes = pixBnum - kTimBlockHeaderSize;
    auto pixels = AllocateForOverwrite(dataBytes);
    if (!pixels)
        return;
    uint8_t* out = pixels.get();
    std::memset(out + rowBytes * pixH, 0, dataBytes - rowBytes * pixH);
    for (uint32_t y = 0; y < pixH; ++y) {
        const uint8_t* row = pDibBits + size_t{pixH - 1 - y} * stride;
        switch (depth) {
        case DEPTH_4BIT:
            for (uint32_t i = 0; i < rowBytes; ++i)
                out[i] = SwapNibbles(row[i]);
            break;
        case DEPTH_8BIT:
            std::memcpy(out, row, rowBytes);
            break;
        default:
            BgrToWords(out, row, static_cast<int>(pixW));
            break;
        }
        out += rowBytes;
    }

    if (HasClut() && pPalette != nullptr) {
        const uint32_t words = ClutRowWords(depth);
        auto clut = Allocate<uint16_t>(words);
        if (!clut)
            return;
        for (uint32_t i = 0; i < words; ++i)
            clut[i] = ColourWord(pPalette[i].rgbRed, pPalette[i].rgbGreen, pPalette[i].rgbBlue);
        delete[] pClut;
        pClut = clut.release();
    }
    pPixData = pixels.release();
}
