#include "VramReference.h"

#include "FileHandle.h"
#include "LittleEndian.h"
#include "PngFile.h"

#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The state packed by xz names its window; more than this is no emulator's and is refused
// before liblzma allocates it.
constexpr uint64_t kXzMemoryLimit = uint64_t{128} << 20;

// "1,048,576": sizes in messages are read by people comparing them with a file manager's.
std::string Count(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string Bytes(uint64_t n) {
    return Count(n) + (n == 1 ? " byte" : " bytes");
}

const std::string kExpectedVram = Bytes(kReferenceBytes) + " of VRAM";

void FromRaw(const uint8_t* bytes, CVramReference& out) {
    out.words.resize(kReferenceBytes / 2);
    for (size_t i = 0; i < out.words.size(); ++i)
        out.words[i] = ReadLE16(bytes + i * 2);
}

bool FromPng(const uint8_t* data, size_t size, CVramReference& out, std::string* reason) {
    CPngReader reader;
    std::string why;
    if (!reader.Open(data, size, &why))
        return FailWithReason(reason, "not a readable PNG (" + why + ")");
    const CPngHeader& header = reader.Header();
    // Colour types 2 and 6: RGB and RGBA. A dump's picture is never indexed or grey.
    if (header.width != kReferenceWidth || header.height != kReferenceHeight || header.bitDepth != 8 ||
        (header.colourType != 2 && header.colourType != 6))
        return FailWithReason(reason, "a PNG of " + std::to_string(header.width) + " x " +
                                          std::to_string(header.height) + " (colour type " +
                                          std::to_string(header.colourType) + ", " +
                                          std::to_string(header.bitDepth) +
                                          "-bit): expected 1024 x 512 with 8-bit RGB or RGBA");
    CPngPicture picture;
    if (!reader.Decode(picture, &why))
        return FailWithReason(reason, "a damaged PNG (" + why + ")");
    out.words.resize(kReferenceBytes / 2);
    // `c >> 3` undoes the usual 5-to-8-bit widening exactly; alpha is not transparency here.
    for (size_t i = 0; i < out.words.size(); ++i) {
        const uint8_t* px = &picture.pixels[i * 4];
        out.words[i] = static_cast<uint16_t>((px[0] >> 3) | ((px[1] >> 3) << 5) | ((px[2] >> 3) << 10));
    }
    return true;
}

std::string Shortfall(const char* what, uint64_t got, uint64_t expected) {
    return std::string(what) + " ends after " + Bytes(got) + " of the " + Bytes(expected) +
           " its header gives";
}

constexpr const char* kTooLong = " holds more than the header's size";

bool InflateExactly(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out, bool gzip, const char* what,
                    std::string* reason) {
    z_stream s{};
    if (inflateInit2(&s, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK)
        return FailWithReason(reason, "zlib could not start");
    s.next_in = const_cast<Bytef*>(in);
    s.avail_in = static_cast<uInt>(inSize);
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&s, Z_FINISH);
    const uint64_t produced = s.total_out;
    const std::string message = s.msg ? s.msg : "";
    inflateEnd(&s);
    if (result == Z_STREAM_END && produced == out.size())
        return true;
    if (result == Z_BUF_ERROR && produced == out.size())
        return FailWithReason(reason, std::string(what) + kTooLong);
    if (result == Z_BUF_ERROR || result == Z_STREAM_END)
        return FailWithReason(reason, Shortfall(what, produced, out.size()));
    return FailWithReason(reason, std::string(what) + " is damaged (zlib: " +
                                      (message.empty() ? "error " + std::to_string(result) : message) + ")");
}

bool UnzstdExactly(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out, const char* what,
                   std::string* reason) {
    ZSTD_DCtx* ctx = ZSTD_createDCtx();
    if (ctx == nullptr)
        return FailWithReason(reason, "zstd could not start");
    ZSTD_inBuffer input{in, inSize, 0};
    ZSTD_outBuffer output{out.data(), out.size(), 0};
    size_t result = 1;
    // The frame may or may not carry its content size, so it is streamed into the header's size.
    while (result != 0) {
        const size_t before = input.pos + output.pos;
        result = ZSTD_decompressStream(ctx, &output, &input);
        if (ZSTD_isError(result) || input.pos + output.pos == before)
            break;
    }
    ZSTD_freeDCtx(ctx);
    if (ZSTD_isError(result))
        return FailWithReason(reason,
                              std::string(what) + " is damaged (zstd: " + ZSTD_getErrorName(result) + ")");
    if (result != 0 && output.pos == out.size())
        return FailWithReason(reason, std::string(what) + kTooLong);
    if (result != 0 || output.pos != out.size())
        return FailWithReason(reason, Shortfall(what, output.pos, out.size()));
    return true;
}

bool UnxzExactly(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out, const char* what,
                 std::string* reason) {
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&s, kXzMemoryLimit, 0) != LZMA_OK)
        return FailWithReason(reason, "liblzma could not start");
    s.next_in = in;
    s.avail_in = inSize;
    s.next_out = out.data();
    s.avail_out = out.size();
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK)
        result = lzma_code(&s, LZMA_FINISH);
    const uint64_t produced = s.total_out;
    lzma_end(&s);
    if (result == LZMA_STREAM_END && produced == out.size())
        return true;
    if (result == LZMA_BUF_ERROR && produced == out.size())
        return FailWithReason(reason, std::string(what) + kTooLong);
    if (result == LZMA_BUF_ERROR || result == LZMA_STREAM_END)
        return FailWithReason(reason, Shortfall(what, produced, out.size()));
    if (result == LZMA_MEMLIMIT_ERROR)
        return FailWithReason(reason, std::string(what) + " asks for more than " + Bytes(kXzMemoryLimit) +
                                          " of memory to unpack");
    return FailWithReason(reason,
                          std::string(what) + " is damaged (xz: error " + std::to_string(result) + ")");
}

bool FromStateData(const uint8_t* data, size_t size, CVramReference& out, std::string* reason) {
    const uint8_t* end = data + size;
    const uint8_t* marker =
        std::search(data, end, std::begin(kSaveStateVramMarker), std::end(kSaveStateVramMarker));
    if (marker == end)
        return FailWithReason(reason, "no VRAM in the save state: its data has no \"GPU-VRAM\" marker");
    const uint8_t* vram = marker + sizeof kSaveStateVramMarker;
    if (static_cast<size_t>(end - vram) < kReferenceBytes)
        return FailWithReason(reason, "the save state's VRAM after its \"GPU-VRAM\" marker holds only " +
                                          Bytes(end - vram) + ": expected " + kExpectedVram);
    FromRaw(vram, out);
    out.form = EReferenceForm::SaveState;
    return true;
}

bool FromSaveState(const uint8_t* data, size_t size, CVramReference& out, std::string* reason) {
    if (size < kSaveStateHeaderSize)
        return FailWithReason(reason, "a save state cut short in its " +
                                          std::to_string(kSaveStateHeaderSize) + "-byte header");
    const uint32_t compression = ReadLE32(data + 200);
    const uint32_t packed = ReadLE32(data + 204);
    const uint32_t unpacked = ReadLE32(data + 208);
    const uint32_t offset = ReadLE32(data + 212);
    if (compression > kStateXz)
        return FailWithReason(reason, "a save state with compression " + std::to_string(compression) +
                                          ": expected 0 (none), 1 (zlib), 2 (zstd) or 3 (xz)");
    if (unpacked > kReferenceInputLimit)
        return FailWithReason(reason, "a save state whose data unpacks to " + Bytes(unpacked) + ": at most " +
                                          Bytes(kReferenceInputLimit) + " are read");
    if (unpacked < kReferenceBytes + sizeof kSaveStateVramMarker)
        return FailWithReason(reason, "a save state whose data holds only " + Bytes(unpacked) +
                                          ": too few for " + kExpectedVram);
    const uint64_t stored = compression == kStateStored ? unpacked : packed;
    if (offset > size || stored > size - offset)
        return FailWithReason(reason, "a save state cut short: its data needs " + Bytes(stored) +
                                          " from byte " + Count(offset) + ", the file holds " + Bytes(size));
    const uint8_t* in = data + offset;
    if (compression == kStateStored)
        return FromStateData(in, unpacked, out, reason);
    std::vector<uint8_t> buffer(unpacked);
    const char* what = "the save state's data";
    const bool unpackedAll = compression == kStateZlib
                                 ? InflateExactly(in, packed, buffer, false, what, reason)
                             : compression == kStateZstd ? UnzstdExactly(in, packed, buffer, what, reason)
                                                         : UnxzExactly(in, packed, buffer, what, reason);
    return unpackedAll && FromStateData(buffer.data(), buffer.size(), out, reason);
}

// Protobuf's wire format: just enough to walk a message's fields.
bool ReadVarint(const uint8_t*& p, const uint8_t* end, uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64 && p < end; shift += 7) {
        const uint8_t byte = *p++;
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return true;
    }
    return false;
}

enum class EFieldSearch { Found, Missing, Damaged };

// The first length-delimited field `number` of the message in [p, end).
EFieldSearch FindBytesField(const uint8_t* p, const uint8_t* end, uint64_t number, const uint8_t*& field,
                            size_t& length) {
    while (p < end) {
        uint64_t key = 0;
        if (!ReadVarint(p, end, key))
            return EFieldSearch::Damaged;
        uint64_t skip = 0;
        switch (key & 7) {
        case 0:
            if (!ReadVarint(p, end, skip))
                return EFieldSearch::Damaged;
            skip = 0;
            break;
        case 1:
            skip = 8;
            break;
        case 2:
            if (!ReadVarint(p, end, skip))
                return EFieldSearch::Damaged;
            if (skip > static_cast<uint64_t>(end - p))
                return EFieldSearch::Damaged;
            if ((key >> 3) == number) {
                field = p;
                length = static_cast<size_t>(skip);
                return EFieldSearch::Found;
            }
            break;
        case 5:
            skip = 4;
            break;
        default: // groups, long gone from the format, and wire types that do not exist
            return EFieldSearch::Damaged;
        }
        if (skip > static_cast<uint64_t>(end - p))
            return EFieldSearch::Damaged;
        p += skip;
    }
    return EFieldSearch::Missing;
}

bool FromStateMessage(const uint8_t* data, size_t size, CVramReference& out, std::string* reason) {
    const uint8_t* gpu = nullptr;
    size_t gpuLength = 0;
    EFieldSearch found = FindBytesField(data, data + size, 5, gpu, gpuLength);
    if (found != EFieldSearch::Found)
        return FailWithReason(reason,
                              found == EFieldSearch::Missing
                                  ? "no field 5 in the gzip save state's message: expected the GPU's state"
                                  : "the gzip save state's message is damaged");
    const uint8_t* vram = nullptr;
    size_t vramLength = 0;
    found = FindBytesField(gpu, gpu + gpuLength, 3, vram, vramLength);
    if (found != EFieldSearch::Found)
        return FailWithReason(reason,
                              found == EFieldSearch::Missing
                                  ? "no field 3 in field 5 of the gzip save state: expected " + kExpectedVram
                                  : "field 5 of the gzip save state is damaged");
    if (vramLength != kReferenceBytes)
        return FailWithReason(reason, "field 3 of field 5 of the gzip save state holds " + Bytes(vramLength) +
                                          ": expected " + kExpectedVram);
    FromRaw(vram, out);
    out.form = EReferenceForm::GzipState;
    return true;
}

bool FromGzipState(const uint8_t* data, size_t size, CVramReference& out, std::string* reason) {
    // A gzip member's last four bytes give its unpacked size (modulo 2^32, which the exact
    // unpacking below catches), so the buffer is known before it is taken.
    if (size < 18)
        return FailWithReason(reason, "a gzip file cut short");
    const uint32_t unpacked = ReadLE32(data + size - 4);
    if (unpacked > kReferenceInputLimit)
        return FailWithReason(reason, "a gzip save state that unpacks to " + Bytes(unpacked) + ": at most " +
                                          Bytes(kReferenceInputLimit) + " are read");
    std::vector<uint8_t> buffer(unpacked);
    return InflateExactly(data, size, buffer, true, "the gzip save state", reason) &&
           FromStateMessage(buffer.data(), buffer.size(), out, reason);
}

// In steps, so that a short input does not take the whole limit's memory.
bool ReadStandardInput(std::vector<uint8_t>& bytes, std::string* reason) {
    constexpr size_t kStep = size_t{1} << 20;
    size_t filled = 0;
    while (filled <= kReferenceInputLimit) {
        if (bytes.size() - filled < kStep / 4)
            bytes.resize(std::min(bytes.size() + kStep, kReferenceInputLimit + 1));
        const ssize_t n = ::read(STDIN_FILENO, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FailWithReason(reason, SystemErrorText(errno));
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    if (filled > kReferenceInputLimit)
        return FailWithReason(reason, "standard input holds more than " + Bytes(kReferenceInputLimit) +
                                          ": too much for a VRAM reference");
    bytes.resize(filled);
    return true;
}

} // namespace

bool ParseVramReference(const uint8_t* data, size_t size, CVramReference& reference, std::string* reason) {
    if (size > kReferenceInputLimit)
        return FailWithReason(reason, "a file of " + Bytes(size) + ": at most " +
                                          Bytes(kReferenceInputLimit) + " are read as a VRAM reference");
    CVramReference read;
    bool ok = false;
    // Raw VRAM can begin with any bytes, so only the PNG signature, which no sensible dump
    // starts with, outranks the exact size.
    if (size >= sizeof kPngSignature &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), data)) {
        read.form = EReferenceForm::Png;
        ok = FromPng(data, size, read, reason);
    } else if (size == kReferenceBytes) {
        FromRaw(data, read);
        ok = true;
    } else if (size >= 4 && ReadLE32(data) == kSaveStateMagic) {
        ok = FromSaveState(data, size, read, reason);
    } else if (size >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
        ok = FromGzipState(data, size, read, reason);
    } else {
        return FailWithReason(reason, "not a VRAM dump (" + Bytes(size) + "): expected exactly " +
                                          Bytes(kReferenceBytes) +
                                          " of raw VRAM, a 1024 x 512 PNG or an emulator's save state");
    }
    if (ok)
        reference = std::move(read);
    return ok;
}

bool ReadVramReference(const std::string& path, CVramReference& reference, std::string* reason) {
    std::vector<uint8_t> bytes;
    if (path == kReferenceStandardInput) {
        if (!ReadStandardInput(bytes, reason))
            return false;
    } else {
        CFileHandle file;
        if (!file.OpenRead(path))
            return FailWithReason(reason, file.Error());
        const int64_t size = file.Size();
        if (size < 0)
            return FailWithReason(reason, file.Error());
        if (static_cast<uint64_t>(size) > kReferenceInputLimit)
            return FailWithReason(reason, "a file of " + Bytes(static_cast<uint64_t>(size)) + ": at most " +
                                              Bytes(kReferenceInputLimit) + " are read as a VRAM reference");
        bytes.resize(static_cast<size_t>(size));
        if (!file.ReadFull(bytes.data(), bytes.size()))
            return FailWithReason(reason, file.Error().empty() ? "the file could not be read" : file.Error());
    }
    return ParseVramReference(bytes.data(), bytes.size(), reference, reason);
}
