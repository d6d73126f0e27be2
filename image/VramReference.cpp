#include "VramReference.h"

#include "ByteCount.h"
#include "ChecksumPolicy.h"
#include "FileHandle.h"
#include "LittleEndian.h"
#include "PngFile.h"
#include "StandardInput.h"

#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>

namespace {

// The state packed by xz names its window; more than this is no emulator's and is refused
// before liblzma allocates it.
constexpr uint64_t kXzMemoryLimit = uint64_t{128} << 20;

const std::string kExpectedVram = ByteCount(kReferenceBytes) + " of VRAM";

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
    return std::string(what) + " ends after " + ByteCount(got) + " of the " + ByteCount(expected) +
           " its header gives";
}

constexpr const char* kTooLong = " holds more than the header's size";

// What one call of a packed stream's unpacking came to.
enum class EUnpack {
    Going,   // the room is full; the stream goes on
    Ended,   // the stream's own end
    Starved, // the input ran out before the stream's end
    Failed,  // damaged, or beyond the memory it may take
};

// One packed stream, unpacked a piece at a time, whatever packed it.
class CUnpacker {
public:
    virtual ~CUnpacker() = default;
    // Fills [out, out + room) as far as the stream goes; `produced` is what was written.
    virtual EUnpack Unpack(uint8_t* out, size_t room, size_t& produced) = 0;
    // After Failed: what is wrong, said after the stream's name.
    const std::string& Failure() const { return m_failure; }

protected:
    EUnpack Fail(std::string text) {
        m_failure = std::move(text);
        return EUnpack::Failed;
    }

private:
    std::string m_failure;
};

class CZlibUnpacker final : public CUnpacker {
public:
    CZlibUnpacker(const uint8_t* in, size_t size, bool gzip) {
        m_started = inflateInit2(&m_s, gzip ? 16 + MAX_WBITS : MAX_WBITS) == Z_OK;
        // Every check zlib makes: the data's Adler-32 or CRC-32, the gzip header's CRC and length.
        if (m_started && !kChecksumsChecked)
            inflateValidate(&m_s, 0);
        m_s.next_in = const_cast<Bytef*>(in);
        m_s.avail_in = static_cast<uInt>(size);
    }
    ~CZlibUnpacker() override {
        if (m_started)
            inflateEnd(&m_s);
    }
    bool Started() const { return m_started; }

    EUnpack Unpack(uint8_t* out, size_t room, size_t& produced) override {
        m_s.next_out = out;
        m_s.avail_out = static_cast<uInt>(room);
        EUnpack step = EUnpack::Going;
        while (m_s.avail_out > 0) {
            const int result = inflate(&m_s, Z_NO_FLUSH);
            if (result == Z_OK)
                continue;
            if (result == Z_STREAM_END) {
                step = EUnpack::Ended;
            } else if (result == Z_BUF_ERROR) {
                step = EUnpack::Starved;
            } else {
                step = Fail(" is damaged (zlib: " +
                            (m_s.msg != nullptr ? std::string(m_s.msg) : "error " + std::to_string(result)) +
                            ")");
            }
            break;
        }
        produced = room - m_s.avail_out;
        return step;
    }

private:
    z_stream m_s{};
    bool m_started = false;
};

class CZstdUnpacker final : public CUnpacker {
public:
    CZstdUnpacker(const uint8_t* in, size_t size) : m_ctx(ZSTD_createDCtx()), m_in{in, size, 0} {}
    ~CZstdUnpacker() override { ZSTD_freeDCtx(m_ctx); }
    bool Started() const { return m_ctx != nullptr; }

    // The frame may or may not carry its content size: either way it is streamed.
    EUnpack Unpack(uint8_t* out, size_t room, size_t& produced) override {
        ZSTD_outBuffer output{out, room, 0};
        EUnpack step = EUnpack::Going;
        while (output.pos < output.size) {
            const size_t before = m_in.pos + output.pos;
            const size_t result = ZSTD_decompressStream(m_ctx, &output, &m_in);
            if (ZSTD_isError(result)) {
                step = Fail(std::string(" is damaged (zstd: ") + ZSTD_getErrorName(result) + ")");
                break;
            }
            if (result == 0) {
                step = EUnpack::Ended;
                break;
            }
            if (m_in.pos + output.pos == before) {
                step = EUnpack::Starved;
                break;
            }
        }
        produced = output.pos;
        return step;
    }

private:
    ZSTD_DCtx* m_ctx;
    ZSTD_inBuffer m_in;
};

class CXzUnpacker final : public CUnpacker {
public:
    CXzUnpacker(const uint8_t* in, size_t size) {
        m_started =
            lzma_stream_decoder(&m_s, kXzMemoryLimit, kChecksumsChecked ? 0 : LZMA_IGNORE_CHECK) == LZMA_OK;
        m_s.next_in = in;
        m_s.avail_in = size;
    }
    ~CXzUnpacker() override { lzma_end(&m_s); }
    bool Started() const { return m_started; }

    EUnpack Unpack(uint8_t* out, size_t room, size_t& produced) override {
        m_s.next_out = out;
        m_s.avail_out = room;
        EUnpack step = EUnpack::Going;
        while (m_s.avail_out > 0) {
            // All the input is there from the start, so every call may finish the stream.
            const lzma_ret result = lzma_code(&m_s, LZMA_FINISH);
            if (result == LZMA_OK)
                continue;
            if (result == LZMA_STREAM_END)
                step = EUnpack::Ended;
            else if (result == LZMA_BUF_ERROR)
                step = EUnpack::Starved;
            else if (result == LZMA_MEMLIMIT_ERROR)
                step = Fail(" asks for more than " + ByteCount(kXzMemoryLimit) + " of memory to unpack");
            else
                step = Fail(" is damaged (xz: error " + std::to_string(result) + ")");
            break;
        }
        produced = room - m_s.avail_out;
        return step;
    }

private:
    lzma_stream m_s = LZMA_STREAM_INIT;
    bool m_started = false;
};

// A packed stream held to the size its header declares: Read never goes past that size, and
// Finish checks that the stream ends exactly there, so a state is judged whole or not at all,
// however little of it the reader needed.
class CDeclaredStream {
public:
    CDeclaredStream(CUnpacker& unpacker, uint64_t declared, const char* what)
        : m_unpacker(unpacker), m_declared(declared), m_what(what) {}

    uint64_t Produced() const { return m_produced; }
    uint64_t Left() const { return m_declared - m_produced; }

    // Up to `room` bytes (never past the declared size); fewer only when the stream stopped,
    // which Finish then reports.
    size_t Read(uint8_t* out, size_t room) {
        room = static_cast<size_t>(std::min<uint64_t>(room, Left()));
        if (room == 0 || m_step != EUnpack::Going)
            return 0;
        size_t produced = 0;
        m_step = m_unpacker.Unpack(out, room, produced);
        m_produced += produced;
        return produced;
    }

    // Unpacks what is left of the declared size into `scratch` and checks that the stream
    // ends there.
    bool Finish(uint8_t* scratch, size_t scratchSize, std::string* reason) {
        while (Left() > 0 && m_step == EUnpack::Going)
            Read(scratch, scratchSize);
        if (m_step == EUnpack::Going) {
            uint8_t probe = 0;
            size_t produced = 0;
            m_step = m_unpacker.Unpack(&probe, 1, produced);
            if (produced > 0)
                return FailWithReason(reason, std::string(m_what) + kTooLong);
            if (m_step == EUnpack::Starved)
                return FailWithReason(reason, std::string(m_what) + " stops after the " +
                                                  ByteCount(m_declared) +
                                                  " its header gives, without its end");
        }
        if (m_step == EUnpack::Failed)
            return FailWithReason(reason, m_what + m_unpacker.Failure());
        if (Left() > 0)
            return FailWithReason(reason, Shortfall(m_what, m_produced, m_declared));
        return true;
    }

private:
    CUnpacker& m_unpacker;
    const uint64_t m_declared;
    const char* m_what;
    uint64_t m_produced = 0;
    EUnpack m_step = EUnpack::Going;
};

std::unique_ptr<CUnpacker> StartUnpacker(uint32_t compression, const uint8_t* in, size_t size, bool gzip,
                                         std::string* reason) {
    if (compression == kStateZlib) {
        auto zlib = std::make_unique<CZlibUnpacker>(in, size, gzip);
        if (zlib->Started())
            return zlib;
        FailWithReason(reason, "zlib could not start");
    } else if (compression == kStateZstd) {
        auto zstd = std::make_unique<CZstdUnpacker>(in, size);
        if (zstd->Started())
            return zstd;
        FailWithReason(reason, "zstd could not start");
    } else {
        auto xz = std::make_unique<CXzUnpacker>(in, size);
        if (xz->Started())
            return xz;
        FailWithReason(reason, "liblzma could not start");
    }
    return nullptr;
}

constexpr const char* kNoMarker = "no VRAM in the save state: its data has no \"GPU-VRAM\" marker";

std::string ShortVram(uint64_t found) {
    return "the save state's VRAM after its \"GPU-VRAM\" marker holds only " + ByteCount(found) +
           ": expected " + kExpectedVram;
}

// The bytes of VRAM in order are the words' own bytes on a little-endian processor.
uint8_t* WordBytes(CVramReference& out) {
    out.words.resize(kReferenceBytes / 2);
    return reinterpret_cast<uint8_t*>(out.words.data());
}

void WordsFromLittleEndian(CVramReference& out) {
    if constexpr (std::endian::native == std::endian::big) {
        for (uint16_t& word : out.words)
            word = static_cast<uint16_t>((word >> 8) | (word << 8));
    }
}

bool FromStateData(const uint8_t* data, size_t size, CVramReference& out, std::string* reason) {
    const uint8_t* end = data + size;
    const uint8_t* marker =
        std::search(data, end, std::begin(kSaveStateVramMarker), std::end(kSaveStateVramMarker));
    if (marker == end)
        return FailWithReason(reason, kNoMarker);
    const uint8_t* vram = marker + sizeof kSaveStateVramMarker;
    if (static_cast<size_t>(end - vram) < kReferenceBytes)
        return FailWithReason(reason, ShortVram(end - vram));
    FromRaw(vram, out);
    out.form = EReferenceForm::SaveState;
    return true;
}

// Unpacks only as far as the marker through a small window, then VRAM straight into the
// words, then the rest through the window again to check the stream's size and end: the
// unpacked data is never held whole.
bool FromPackedStateData(CDeclaredStream& stream, CVramReference& out, std::string* reason) {
    constexpr size_t kKeep = sizeof kSaveStateVramMarker - 1;
    // The last bytes of each window are kept in front of the next, for a marker cut in two.
    std::vector<uint8_t> window(kKeep + kSaveStateSearchWindow);
    const std::boyer_moore_horspool_searcher searcher(std::begin(kSaveStateVramMarker),
                                                      std::end(kSaveStateVramMarker));
    size_t kept = 0;
    const uint8_t* vram = nullptr; // in the window
    size_t filled = 0;
    while (vram == nullptr) {
        const size_t fresh = stream.Read(window.data() + kept, kSaveStateSearchWindow);
        if (fresh == 0)
            break;
        filled = kept + fresh;
        const auto marker = std::search(window.begin(), window.begin() + filled, searcher);
        if (marker != window.begin() + filled) {
            vram = &*marker + sizeof kSaveStateVramMarker;
            break;
        }
        kept = std::min(kKeep, filled);
        std::copy(window.begin() + (filled - kept), window.begin() + filled, window.begin());
    }
    if (vram == nullptr) {
        if (!stream.Finish(window.data(), window.size(), reason))
            return false;
        return FailWithReason(reason, kNoMarker);
    }
    uint8_t* words = WordBytes(out);
    const size_t inWindow = std::min<size_t>(window.data() + filled - vram, kReferenceBytes);
    std::copy(vram, vram + inWindow, words);
    size_t have = inWindow;
    while (have < kReferenceBytes) {
        const size_t fresh = stream.Read(words + have, kReferenceBytes - have);
        if (fresh == 0)
            break;
        have += fresh;
    }
    if (!stream.Finish(window.data(), window.size(), reason))
        return false;
    if (have < kReferenceBytes)
        return FailWithReason(reason, ShortVram(have));
    WordsFromLittleEndian(out);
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
        return FailWithReason(reason, "a save state whose data unpacks to " + ByteCount(unpacked) +
                                          ": at most " + ByteCount(kReferenceInputLimit) + " are read");
    if (unpacked < kReferenceBytes + sizeof kSaveStateVramMarker)
        return FailWithReason(reason, "a save state whose data holds only " + ByteCount(unpacked) +
                                          ": too few for " + kExpectedVram);
    const uint64_t stored = compression == kStateStored ? unpacked : packed;
    if (offset > size || stored > size - offset)
        return FailWithReason(reason, "a save state cut short: its data needs " + ByteCount(stored) +
                                          " from byte " + GroupedCount(offset) + ", the file holds " +
                                          ByteCount(size));
    const uint8_t* in = data + offset;
    if (compression == kStateStored)
        return FromStateData(in, unpacked, out, reason);
    const std::unique_ptr<CUnpacker> unpacker = StartUnpacker(compression, in, packed, false, reason);
    if (unpacker == nullptr)
        return false;
    CDeclaredStream stream(*unpacker, unpacked, "the save state's data");
    return FromPackedStateData(stream, out, reason);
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
        return FailWithReason(reason, "field 3 of field 5 of the gzip save state holds " +
                                          ByteCount(vramLength) + ": expected " + kExpectedVram);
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
        return FailWithReason(reason, "a gzip save state that unpacks to " + ByteCount(unpacked) +
                                          ": at most " + ByteCount(kReferenceInputLimit) + " are read");
    const std::unique_ptr<CUnpacker> unpacker = StartUnpacker(kStateZlib, data, size, true, reason);
    if (unpacker == nullptr)
        return false;
    // The message is walked field by field, so it is unpacked whole.
    std::vector<uint8_t> buffer(unpacked);
    CDeclaredStream stream(*unpacker, unpacked, "the gzip save state");
    stream.Read(buffer.data(), buffer.size());
    uint8_t scratch[64];
    return stream.Finish(scratch, sizeof scratch, reason) &&
           FromStateMessage(buffer.data(), buffer.size(), out, reason);
}

} // namespace

bool ParseVramReference(const uint8_t* data, size_t size, CVramReference& reference, std::string* reason) {
    if (size > kReferenceInputLimit)
        return FailWithReason(reason, "a file of " + ByteCount(size) + ": at most " +
                                          ByteCount(kReferenceInputLimit) + " are read as a VRAM reference");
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
        return FailWithReason(reason, "not a VRAM dump (" + ByteCount(size) + "): expected exactly " +
                                          ByteCount(kReferenceBytes) +
                                          " of raw VRAM, a 1024 x 512 PNG or an emulator's save state");
    }
    if (ok)
        reference = std::move(read);
    return ok;
}

bool ReadVramReference(const std::string& path, CVramReference& reference, std::string* reason) {
    std::vector<uint8_t> bytes;
    if (path == kReferenceStandardInput) {
        if (!ReadStandardInput(bytes, kReferenceInputLimit,
                               "standard input holds more than " + ByteCount(kReferenceInputLimit) +
                                   ": too much for a VRAM reference",
                               reason))
            return false;
    } else {
        CFileHandle file;
        if (!file.OpenRead(path))
            return FailWithReason(reason, file.Error());
        const int64_t size = file.Size();
        if (size < 0)
            return FailWithReason(reason, file.Error());
        if (static_cast<uint64_t>(size) > kReferenceInputLimit)
            return FailWithReason(reason, "a file of " + ByteCount(static_cast<uint64_t>(size)) +
                                              ": at most " + ByteCount(kReferenceInputLimit) +
                                              " are read as a VRAM reference");
        bytes.resize(static_cast<size_t>(size));
        if (!file.ReadFull(bytes.data(), bytes.size()))
            return FailWithReason(reason, file.Error().empty() ? "the file could not be read" : file.Error());
    }
    return ParseVramReference(bytes.data(), bytes.size(), reference, reason);
}
