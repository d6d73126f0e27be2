#pragma once

#include "ImageFixtures.h"
#include "PngFixtures.h"
#include "TestSupport.h"
#include "VramReference.h"

#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// VRAM references in every form an emulator saves, made here with the compressors' own
// libraries, for the reader's and the commands' tests.

// Words with every bit pattern across VRAM, bit 15 included.
inline std::vector<uint16_t> PatternVram() {
    std::vector<uint16_t> words(kReferenceBytes / 2);
    uint32_t state = 12345;
    for (uint16_t& w : words) {
        state = state * 1103515245u + 12345u;
        w = static_cast<uint16_t>(state >> 13);
    }
    return words;
}

// 8-bit RGB, each 5-bit channel widened the usual way.
inline std::vector<uint8_t> PngVramBytes(const std::vector<uint16_t>& words, uint8_t colourType = 2) {
    CPngRecipe s;
    s.width = kReferenceWidth;
    s.height = kReferenceHeight;
    s.colourType = colourType;
    for (uint16_t word : words) {
        for (int shift : {0, 5, 10})
            s.samples.push_back(static_cast<uint16_t>((((word >> shift) & 31) * 527 + 23) >> 6));
        if (colourType == 6)
            s.samples.push_back(word & 0x8000 ? 255 : 0);
    }
    return MakePng(s);
}

inline std::vector<uint8_t> ZlibBytes(const std::vector<uint8_t>& data, bool gzip) {
    z_stream s{};
    if (deflateInit2(&s, 1, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::vector<uint8_t> out(deflateBound(&s, static_cast<uLong>(data.size())));
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    if (deflate(&s, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline std::vector<uint8_t> ZstdBytes(const std::vector<uint8_t>& data, bool contentSize) {
    ZSTD_CCtx* ctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(ctx, ZSTD_c_contentSizeFlag, contentSize ? 1 : 0);
    std::vector<uint8_t> out(ZSTD_compressBound(data.size()));
    const size_t n = ZSTD_compress2(ctx, out.data(), out.size(), data.data(), data.size());
    ZSTD_freeCCtx(ctx);
    if (ZSTD_isError(n))
        throw std::runtime_error("ZSTD_compress2");
    out.resize(n);
    return out;
}

inline std::vector<uint8_t> XzBytes(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out(lzma_stream_buffer_bound(data.size()));
    size_t n = 0;
    if (lzma_easy_buffer_encode(1, LZMA_CHECK_CRC32, nullptr, data.data(), data.size(), out.data(), &n,
                                out.size()) != LZMA_OK)
        throw std::runtime_error("lzma_easy_buffer_encode");
    out.resize(n);
    return out;
}

// A state's data as the emulator lays it out: other parts, the marked VRAM, more parts.
inline std::vector<uint8_t> StateData(const std::vector<uint8_t>& vram) {
    CByteWriter w;
    w.bytes.reserve(vram.size() + 1024); // also keeps GCC 12's -O3 from a false overread warning
    w.U32(3).Fill(3, 'C').Fill(500, 0x11).U32(8);
    for (char c : std::string("GPU-VRAN")) // one letter off: not the marker
        w.U8(static_cast<uint8_t>(c));
    w.Fill(40, 0x22);
    w.bytes.insert(w.bytes.end(), std::begin(kSaveStateVramMarker), std::end(kSaveStateVramMarker));
    return w.Append(vram).Fill(300, 0x33).bytes;
}

struct CStateHeader {
    uint32_t compression = kStateStored;
    uint32_t packed = 0;
    uint32_t unpacked = 0;
    uint32_t offset = kSaveStateHeaderSize;
};

inline std::vector<uint8_t> StateFile(const CStateHeader& h, const std::vector<uint8_t>& stored) {
    CByteWriter w;
    w.U32(kSaveStateMagic).Fill(196, 0).U32(h.compression).U32(h.packed).U32(h.unpacked).U32(h.offset);
    w.Fill(h.offset - kSaveStateHeaderSize, 0);
    return w.Append(stored).bytes;
}

// `data` packed with `compression` behind a header that tells its sizes truthfully.
inline std::vector<uint8_t> StateFile(uint32_t compression, const std::vector<uint8_t>& data,
                                      bool zstdContentSize = true) {
    const std::vector<uint8_t> stored = compression == kStateZlib   ? ZlibBytes(data, false)
                                        : compression == kStateZstd ? ZstdBytes(data, zstdContentSize)
                                        : compression == kStateXz   ? XzBytes(data)
                                                                    : data;
    CStateHeader h;
    h.compression = compression;
    h.packed = static_cast<uint32_t>(stored.size());
    h.unpacked = static_cast<uint32_t>(data.size());
    h.offset = kSaveStateHeaderSize + 8; // the data need not follow the header at once
    return StateFile(h, stored);
}

// Protobuf by hand: a key is (field << 3) | wire type.
inline void ProtoVarint(CByteWriter& w, uint64_t v) {
    for (; v >= 0x80; v >>= 7)
        w.U8(static_cast<uint8_t>(v | 0x80));
    w.U8(static_cast<uint8_t>(v));
}

inline void ProtoBytes(CByteWriter& w, uint32_t field, const std::vector<uint8_t>& bytes) {
    ProtoVarint(w, (field << 3) | 2);
    ProtoVarint(w, bytes.size());
    w.Append(bytes);
}

// The GPU's message (field 5 of the state) with VRAM as its field 3 among other fields.
inline std::vector<uint8_t> GzipStateMessage(const std::vector<uint8_t>& vram) {
    CByteWriter gpu;
    ProtoVarint(gpu, (1 << 3) | 0);
    ProtoVarint(gpu, 300);
    ProtoVarint(gpu, (2 << 3) | 5);
    gpu.U32(7);
    ProtoBytes(gpu, 3, vram);
    CByteWriter state;
    ProtoVarint(state, (1 << 3) | 1);
    state.U32(1).U32(2);
    ProtoBytes(state, 3, std::vector<uint8_t>(64, 0x44)); // a field 3 outside field 5 is not VRAM
    ProtoBytes(state, 5, gpu.bytes);
    ProtoBytes(state, 6, std::vector<uint8_t>(10, 0x55));
    return state.bytes;
}
