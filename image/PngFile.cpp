#include "PngFile.h"

#include "AtomicFile.h"
#include "ChecksumPolicy.h"
#include "FileHandle.h"
#include "PixelRows.h"
#include "RgbBitmap.h"

#include <spng.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>

namespace {

std::string Explain(int error) {
    switch (error) {
    case SPNG_ESIGNATURE:
        return "not a PNG file (the PNG signature is missing)";
    case SPNG_IO_EOF:
    case SPNG_EOF:
    case SPNG_EIDAT_TOO_SHORT:
        return "the PNG file is cut short";
    case SPNG_EMEM:
        return "not enough memory for the picture";
    default:
        return std::string("the PNG file is damaged (") + spng_strerror(error) + ")";
    }
}

// Ancillary chunks (text, colour profiles) are not used, but libspng keeps them and inflates
// the compressed ones; a hostile file must not make it take more memory than this. The same
// bound holds for the length of any one chunk (libspng asks for it to be no larger).
constexpr size_t kChunkLimit = size_t{256} << 20;

// Deflate shrinks data at most 1032 times, so a file shorter than its pixel stream / 1032
// cannot hold its picture: it is refused before memory for the pixels is taken.
constexpr uint64_t kMaxDeflateRatio = 1032;

uint32_t BitsPerPixel(const CPngHeader& h) {
    const uint32_t channels = h.colourType == 2 ? 3 : h.colourType == 4 ? 2 : h.colourType == 6 ? 4 : 1;
    return channels * h.bitDepth;
}

template <typename T> bool Allocate(std::vector<T>& block, size_t count) {
    try {
        block.resize(count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Whether the chunks from the first one on lead to a whole end chunk inside the file: libspng
// does not look at the end chunk's checksum, so a file that lost its last bytes would pass.
bool HoldsEndChunk(const uint8_t* data, size_t size) {
    constexpr size_t kSignature = 8, kChunkFrame = 12;
    for (size_t at = kSignature; size - at >= kChunkFrame;) {
        const uint32_t length = BigEndian32(data + at);
        if (length > size - at - kChunkFrame)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return true;
        at += kChunkFrame + length;
    }
    return false;
}

// Packed 1-, 2- or 4-bit rows (leftmost pixel in the high bits) to one index per byte.
void UnpackIndices(const uint8_t* packed, uint8_t* out, uint32_t width, uint32_t height, uint32_t bits) {
    const size_t rowBytes = (size_t{width} * bits + 7) / 8;
    const uint32_t mask = (1u << bits) - 1;
    for (uint32_t y = 0; y < height; ++y, packed += rowBytes) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t bit = x * bits;
            *out++ = static_cast<uint8_t>((packed[bit / 8] >> (8 - bits - bit % 8)) & mask);
        }
    }
}

struct CContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using CContext = std::unique_ptr<spng_ctx, CContextDeleter>;

// Takes the encoded bytes as they come; false stops the encoding.
using CByteSink = std::function<bool(const void* bytes, size_t length)>;

int WriteToSink(spng_ctx*, void* user, void* bytes, size_t length) {
    return (*static_cast<CByteSink*>(user))(bytes, length) ? 0 : SPNG_IO_ERROR;
}

// Gives the bytes of row y, in the PNG's own layout (packed for indices below 8 bits).
using CRowSource = std::function<const uint8_t*(uint32_t y)>;

// Pictures are written for speed, not for the last byte of size: a whole map at 4:1 is 4096 x
// 2048 pixels. Deflate's fastest level keeps flat areas and pixel art small, and rows go in
// unfiltered, so the encoder does little beyond deflate itself.
constexpr int kCompressionLevel = 1;

bool Encode(CByteSink sink, spng_ihdr ihdr, spng_plte* plte, spng_trns* trns, size_t rowBytes,
            const CRowSource& rowAt) {
    if (ihdr.width == 0 || ihdr.height == 0)
        return false;
    CContext ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx)
        return false;
    int error = spng_set_png_stream(ctx.get(), WriteToSink, &sink);
    error = error ? error : spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel);
    error = error ? error : spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_DISABLE_FILTERING);
    error = error ? error : spng_set_ihdr(ctx.get(), &ihdr);
    if (!error && plte)
        error = spng_set_plte(ctx.get(), plte);
    if (!error && trns)
        error = spng_set_trns(ctx.get(), trns);
    error = error ? error
                  : spng_encode_image(ctx.get(), nullptr, 0, SPNG_FMT_PNG,
                                      SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    for (uint32_t y = 0; !error && y < ihdr.height; ++y)
        error = spng_encode_row(ctx.get(), rowAt(y), rowBytes);
    // The last row answers "end of image", with the file finished.
    return error == SPNG_EOI;
}

// Encodes into a new file that replaces `path` only when complete.
bool EncodeToFile(const std::string& path, spng_ihdr ihdr, spng_plte* plte, spng_trns* trns, size_t rowBytes,
                  const CRowSource& rowAt, std::string* reason) {
    CAtomicFile file;
    if (!file.Open(path))
        return FailWithReason(reason, file.Error());
    const auto sink = [&file](const void* bytes, size_t length) { return file.Write(bytes, length); };
    if (!Encode(sink, ihdr, plte, trns, rowBytes, rowAt))
        return FailWithReason(reason, file.Error().empty() ? "the picture could not be encoded as PNG"
                                                           : file.Error());
    return file.Commit() || FailWithReason(reason, file.Error());
}

spng_ihdr Ihdr(uint32_t width, uint32_t height, uint8_t colourType, uint8_t bitDepth) {
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = bitDepth;
    ihdr.color_type = colourType;
    return ihdr;
}

} // namespace

CPngReader::~CPngReader() {
    spng_ctx_free(m_ctx);
}

bool CPngReader::Open(const std::string& path, std::string* reason) {
    CFileHandle file;
    if (!file.OpenRead(path))
        return FailWithReason(reason, file.Error());
    const int64_t size = file.OpenedSize();
    if (size < 0)
        return FailWithReason(reason, "the file cannot be read");
    if (!Allocate(m_file, static_cast<size_t>(size)))
        return FailWithReason(reason, "not enough memory for the file");
    if (!file.ReadFull(m_file.data(), m_file.size()))
        return FailWithReason(reason, "the file cannot be read");
    m_data = m_file.data();
    m_size = m_file.size();
    return Start(reason);
}

bool CPngReader::Open(const uint8_t* data, size_t size, std::string* reason) {
    m_data = data;
    m_size = size;
    return Start(reason);
}

bool CPngReader::Start(std::string* reason) {
    spng_ctx_free(m_ctx);
    m_ctx = spng_ctx_new(0);
    if (m_ctx == nullptr)
        return FailWithReason(reason, Explain(SPNG_EMEM));
    int error = spng_set_chunk_limits(m_ctx, kChunkLimit, kChunkLimit);
    // Leaves out the deflate streams' Adler-32 as well as the chunks' CRC.
    if (!error && !kChecksumsChecked)
        error = spng_set_crc_action(m_ctx, SPNG_CRC_USE, SPNG_CRC_USE);
    error = error ? error : spng_set_png_buffer(m_ctx, m_data, m_size);
    spng_ihdr ihdr{};
    error = error ? error : spng_get_ihdr(m_ctx, &ihdr);
    if (error)
        return FailWithReason(reason, Explain(error));
    m_header.width = ihdr.width;
    m_header.height = ihdr.height;
    m_header.bitDepth = ihdr.bit_depth;
    m_header.colourType = ihdr.color_type;
    m_header.interlaced = ihdr.interlace_method != 0;
    return true;
}

bool CPngReader::DecodeRows(std::vector<uint8_t>& decoded, bool keepRows, std::vector<CPngColour>& palette,
                            std::string* reason) {
    if (m_ctx == nullptr)
        return FailWithReason(reason, "no PNG file was opened");
    const bool indexed = m_header.Indexed();
    const int format = indexed ? SPNG_FMT_PNG : SPNG_FMT_RGBA8;

    const uint64_t streamBytes =
        uint64_t{m_header.height} * (1 + (uint64_t{m_header.width} * BitsPerPixel(m_header) + 7) / 8);
    if (streamBytes / kMaxDeflateRatio > m_size)
        return FailWithReason(reason, "the PNG file is too short for the picture its header declares");

    // Rows come one at a time: each to its place in the picture, or all into one row when they
    // are not kept.
    size_t decodedSize = 0;
    int error = spng_decoded_image_size(m_ctx, format, &decodedSize);
    const size_t rowBytes = decodedSize / m_header.height;
    if (!error && !Allocate(decoded, keepRows ? decodedSize : rowBytes))
        error = SPNG_EMEM;
    error = error ? error
                  : spng_decode_image(m_ctx, nullptr, 0, format,
                                      SPNG_DECODE_PROGRESSIVE | (indexed ? 0 : SPNG_DECODE_TRNS));
    spng_row_info row{};
    while (!error) {
        error = spng_get_row_info(m_ctx, &row);
        error = error
                    ? error
                    : spng_decode_row(m_ctx, decoded.data() + (keepRows ? size_t{row.row_num} * rowBytes : 0),
                                      rowBytes);
    }
    error = error == SPNG_EOI ? 0 : error;
    // The chunks after the pixels, up to the end marker: a file cut short there is damaged too.
    error = error ? error : spng_decode_chunks(m_ctx);
    if (!error && !HoldsEndChunk(m_data, m_size))
        error = SPNG_IO_EOF;
    if (error)
        return FailWithReason(reason, Explain(error));

    palette.clear();
    if (!indexed)
        return true;
    spng_plte plte{};
    if (spng_get_plte(m_ctx, &plte) != 0)
        return FailWithReason(reason, "the indexed PNG file has no palette");
    spng_trns trns{};
    if (spng_get_trns(m_ctx, &trns) != 0)
        trns.n_type3_entries = 0;
    palette.resize(plte.n_entries);
    for (uint32_t i = 0; i < plte.n_entries; ++i) {
        const spng_plte_entry& e = plte.entries[i];
        palette[i] = {e.red, e.green, e.blue, i < trns.n_type3_entries ? trns.type3_alpha[i] : uint8_t{255}};
    }
    return true;
}

bool CPngReader::CheckDecode(std::string* reason) {
    std::vector<uint8_t> row;
    std::vector<CPngColour> palette;
    return DecodeRows(row, false, palette, reason);
}

bool CPngReader::Decode(CPngPicture& picture, std::string* reason) {
    std::vector<uint8_t> decoded;
    if (!DecodeRows(decoded, true, picture.palette, reason))
        return false;

    picture.width = m_header.width;
    picture.height = m_header.height;
    if (!m_header.Indexed()) {
        picture.layout = EPngLayout::Rgba;
        picture.indexBits = 8;
        picture.pixels = std::move(decoded);
        return true;
    }
    picture.layout = EPngLayout::Indexed;
    picture.indexBits = m_header.bitDepth;
    if (m_header.bitDepth == 8) {
        picture.pixels = std::move(decoded);
        return true;
    }
    if (!Allocate(picture.pixels, size_t{m_header.width} * m_header.height))
        return FailWithReason(reason, Explain(SPNG_EMEM));
    UnpackIndices(decoded.data(), picture.pixels.data(), m_header.width, m_header.height, m_header.bitDepth);
    return true;
}

bool SavePng(const CPngPicture& picture, const std::string& path, std::string* reason) {
    const size_t pixels = size_t{picture.width} * picture.height;
    if (picture.layout != EPngLayout::Indexed) {
        const size_t bytesPerPixel = picture.layout == EPngLayout::Rgb ? 3 : 4;
        if (picture.pixels.size() != pixels * bytesPerPixel)
            return FailWithReason(reason, "the picture's pixels do not match its size");
        const size_t rowBytes = size_t{picture.width} * bytesPerPixel;
        return EncodeToFile(
            path,
            Ihdr(picture.width, picture.height,
                 picture.layout == EPngLayout::Rgb ? SPNG_COLOR_TYPE_TRUECOLOR
                                                   : SPNG_COLOR_TYPE_TRUECOLOR_ALPHA,
                 8),
            nullptr, nullptr, rowBytes, [&](uint32_t y) { return picture.pixels.data() + y * rowBytes; },
            reason);
    }

    const uint32_t bits = picture.indexBits;
    if ((bits != 4 && bits != 8) || picture.pixels.size() != pixels || picture.palette.empty() ||
        picture.palette.size() > (size_t{1} << bits))
        return FailWithReason(reason, "the picture's pixels or palette do not match its size");
    spng_plte plte{};
    spng_trns trns{};
    plte.n_entries = static_cast<uint32_t>(picture.palette.size());
    for (uint32_t i = 0; i < plte.n_entries; ++i) {
        const CPngColour& c = picture.palette[i];
        plte.entries[i] = {c.r, c.g, c.b, 255};
        trns.type3_alpha[i] = c.a;
        if (c.a != 255)
            trns.n_type3_entries = i + 1;
    }

    const size_t rowBytes = (size_t{picture.width} * bits + 7) / 8;
    std::vector<uint8_t> packed(bits == 4 ? rowBytes : 0);
    const CRowSource rowAt = [&](uint32_t y) {
        const uint8_t* indices = picture.pixels.data() + size_t{y} * picture.width;
        if (bits == 8)
            return indices;
        for (size_t i = 0; i < rowBytes; ++i) {
            const uint8_t right = 2 * i + 1 < picture.width ? indices[2 * i + 1] & 15 : 0;
            packed[i] = static_cast<uint8_t>((indices[2 * i] & 15) << 4 | right);
        }
        return static_cast<const uint8_t*>(packed.data());
    };
    return EncodeToFile(
        path, Ihdr(picture.width, picture.height, SPNG_COLOR_TYPE_INDEXED, static_cast<uint8_t>(bits)), &plte,
        trns.n_type3_entries > 0 ? &trns : nullptr, rowBytes, rowAt, reason);
}

std::vector<uint8_t> EncodePng(const CRgbBitmap& picture) {
    std::vector<uint8_t> png;
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return png;
    const auto width = static_cast<uint32_t>(picture.Width());
    std::vector<uint8_t> row(size_t{width} * 3);
    const CRowSource rowAt = [&](uint32_t y) {
        PixelsToRgb(row.data(), picture.Row(static_cast<int>(y)), picture.Width());
        return static_cast<const uint8_t*>(row.data());
    };
    const auto sink = [&png](const void* bytes, size_t length) {
        try {
            png.insert(png.end(), static_cast<const uint8_t*>(bytes),
                       static_cast<const uint8_t*>(bytes) + length);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
    if (!Encode(sink, Ihdr(width, static_cast<uint32_t>(picture.Height()), SPNG_COLOR_TYPE_TRUECOLOR, 8),
                nullptr, nullptr, row.size(), rowAt))
        png.clear();
    return png;
}
