// Reads the input as a VRAM reference from memory: the form's recognition, the PNG reader, the
// save-state header, the unpackers and the marker search through their window, the gzip state's
// protobuf walk. A refusal must say why and leave the reference as it was; a packed save state
// that is read must give the words a one-shot unpacking of the whole data gives.

#include "FuzzSupport.h"
#include "LittleEndian.h"
#include "VramReference.h"

#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The state's data unpacked in one go by each library, or nothing when that
// call does not give exactly the declared size (the reader's own refusals are checked
// elsewhere; this is only the yardstick for what it accepts). Checksums are not compared: a
// fuzz build's reader skips them, and elsewhere a state it read had them right.
std::vector<uint8_t> UnpackWhole(uint32_t compression, const uint8_t* in, size_t size, uint32_t unpacked) {
    std::vector<uint8_t> out(unpacked);
    bool whole = false;
    if (compression == kStateZlib) {
        z_stream s{};
        if (inflateInit(&s) == Z_OK) {
            inflateValidate(&s, 0);
            s.next_in = const_cast<Bytef*>(in);
            s.avail_in = static_cast<uInt>(size);
            s.next_out = out.data();
            s.avail_out = unpacked;
            whole = inflate(&s, Z_FINISH) == Z_STREAM_END && s.total_out == unpacked;
            inflateEnd(&s);
        }
    } else if (compression == kStateZstd) {
        ZSTD_DCtx* ctx = ZSTD_createDCtx();
        ZSTD_inBuffer input{in, size, 0};
        ZSTD_outBuffer output{out.data(), out.size(), 0};
        size_t result = 1;
        while (result != 0) {
            const size_t before = input.pos + output.pos;
            result = ZSTD_decompressStream(ctx, &output, &input);
            if (ZSTD_isError(result) || input.pos + output.pos == before)
                break;
        }
        ZSTD_freeDCtx(ctx);
        whole = result == 0 && output.pos == unpacked;
    } else if (compression == kStateXz) {
        uint64_t memory = uint64_t{128} << 20;
        size_t inPos = 0, outPos = 0;
        whole = lzma_stream_buffer_decode(&memory, LZMA_IGNORE_CHECK, nullptr, in, &inPos, size, out.data(),
                                          &outPos, out.size()) == LZMA_OK &&
                outPos == unpacked;
    }
    if (!whole)
        out.clear();
    return out;
}

void CheckPackedState(const uint8_t* data, size_t size, const CVramReference& read) {
    const uint32_t compression = ReadLE32(data + 200);
    if (compression == kStateStored)
        return;
    const uint32_t packed = ReadLE32(data + 204);
    const uint32_t offset = ReadLE32(data + 212);
    FuzzCheck(offset <= size && packed <= size - offset,
              "a save state read with its data past the file's end");
    const std::vector<uint8_t> whole = UnpackWhole(compression, data + offset, packed, ReadLE32(data + 208));
    if (whole.empty())
        return;
    const auto marker = std::search(whole.begin(), whole.end(), std::begin(kSaveStateVramMarker),
                                    std::end(kSaveStateVramMarker));
    FuzzCheck(marker != whole.end(), "a save state read without a marker in its whole data");
    const size_t vram = static_cast<size_t>(marker - whole.begin()) + sizeof kSaveStateVramMarker;
    FuzzCheck(whole.size() - vram >= kReferenceBytes, "a save state read with VRAM past its data's end");
    for (size_t i = 0; i < read.words.size(); ++i)
        FuzzCheck(read.words[i] == ReadLE16(&whole[vram + 2 * i]),
                  "a save state's words differ from its whole data after the marker");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint16_t> before(3, 0xBEEF);
    CVramReference reference;
    reference.words = before;
    std::string reason;
    const bool read = ParseVramReference(data, size, reference, &reason);
    NoteOutcome(read);
    if (!read) {
        FuzzCheck(!reason.empty(), "a refusal without a reason");
        FuzzCheck(reference.words == before, "a refusal changed the reference");
        return 0;
    }
    FuzzCheck(reference.words.size() == kReferenceBytes / 2, "a reference without 1024 x 512 words");
    switch (reference.form) {
    case EReferenceForm::Raw:
        FuzzCheck(size == kReferenceBytes, "raw VRAM of the wrong size");
        for (size_t i = 0; i < reference.words.size(); ++i)
            FuzzCheck(reference.words[i] == ReadLE16(data + 2 * i), "raw VRAM's words differ from its bytes");
        break;
    case EReferenceForm::Png:
        FuzzCheck(std::none_of(reference.words.begin(), reference.words.end(),
                               [](uint16_t w) { return (w & 0x8000) != 0; }),
                  "a PNG reference with bit 15 set");
        break;
    case EReferenceForm::SaveState:
        FuzzCheck(size >= kSaveStateHeaderSize && ReadLE32(data) == kSaveStateMagic,
                  "a save state read without its header");
        CheckPackedState(data, size, reference);
        break;
    case EReferenceForm::GzipState:
        FuzzCheck(size >= 2 && data[0] == 0x1F && data[1] == 0x8B, "a gzip state read without its magic");
        break;
    }
    return 0;
}
