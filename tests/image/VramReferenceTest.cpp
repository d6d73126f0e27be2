// Emulators' VRAM in every form, each made here and read back word by word.
#include "VramReference.h"
#include "ChecksumPolicy.h"
#include "FileHandle.h"
#include "LittleEndian.h"
#include "ReferenceFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

// Built on first use and then shared by the tests, because each copy is half a million words.
// Callers get a const reference and must copy before changing anything.
const std::vector<uint16_t>& Words() {
    static const std::vector<uint16_t> words = PatternVram();
    return words;
}

const std::vector<uint8_t>& Raw() {
    static const std::vector<uint8_t> raw = WordBytes(Words());
    return raw;
}

// Where the reader and the words made differ, first place only: a million separate failures
// would bury the message.
::testing::AssertionResult SameWords(const CVramReference& read, uint16_t mask) {
    // Comes first because the loop below indexes both vectors by the length of the expected one.
    if (read.words.size() != Words().size())
        return ::testing::AssertionFailure() << read.words.size() << " words";
    // The mask is applied to the expected word only, so bits outside it must be zero in what was
    // read. A row is 1024 words, so word 1500 is reported as x 476, y 1.
    for (size_t i = 0; i < Words().size(); ++i)
        if (read.words[i] != (Words()[i] & mask))
            return ::testing::AssertionFailure()
                   << "word " << i << " (x " << i % 1024 << ", y " << i / 1024 << "): " << read.words[i]
                   << ", expected " << (Words()[i] & mask);
    return ::testing::AssertionSuccess();
}

struct CFormCase {
    const char* name;
    // A function and not the bytes themselves, so each input of a megabyte or so is made only when
    // its turn comes and is gone before the next.
    std::function<std::vector<uint8_t>()> make;
    EReferenceForm form;
};

} // namespace

// One set of words goes through each container and must come back the same, which checks the
// unpacking and the search for VRAM together. The zstd case without a content size leaves the
// unpacked length to the state's own header.
TEST(VramReference, EveryFormGivesTheRawWords) {
    const CFormCase cases[] = {
        {"raw", [] { return Raw(); }, EReferenceForm::Raw},
        {"RGB PNG", [] { return PngVramBytes(Words(), 2); }, EReferenceForm::Png},
        {"RGBA PNG, alpha ignored", [] { return PngVramBytes(Words(), 6); }, EReferenceForm::Png},
        {"state, stored", [] { return StateFile(kStateStored, StateData(Raw())); },
         EReferenceForm::SaveState},
        {"state, zlib", [] { return StateFile(kStateZlib, StateData(Raw())); }, EReferenceForm::SaveState},
        {"state, zstd", [] { return StateFile(kStateZstd, StateData(Raw())); }, EReferenceForm::SaveState},
        {"state, zstd without content size", [] { return StateFile(kStateZstd, StateData(Raw()), false); },
         EReferenceForm::SaveState},
        {"state, xz", [] { return StateFile(kStateXz, StateData(Raw())); }, EReferenceForm::SaveState},
        {"gzip state", [] { return ZlibBytes(GzipStateMessage(Raw()), true); }, EReferenceForm::GzipState},
    };
    for (const CFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = c.make();
        CVramReference read;
        std::string reason;
        ASSERT_TRUE(ParseVramReference(bytes.data(), bytes.size(), read, &reason)) << reason;
        EXPECT_EQ(read.form, c.form);
        // A PNG carries five bits a channel and no bit 15, not even when its alpha was made from
        // it, so the comparison below uses the mask the reference itself gives.
        EXPECT_EQ(read.HasStpBits(), c.form != EReferenceForm::Png);
        EXPECT_TRUE(SameWords(read, read.ComparedBits()));
    }
}

// Packed data is searched in windows, so the marker may lie across the edge between two,
// right behind a false start, and VRAM may end where the data does.
TEST(VramReference, TheMarkerIsFoundWhereverItLiesInThePackedData) {
    constexpr size_t kMarker = sizeof kSaveStateVramMarker;
    // The marker without its last 3 bytes. A search that skips too far after a failed match would
    // miss the real marker right behind it.
    const std::vector<uint8_t> falseStart(std::begin(kSaveStateVramMarker),
                                          std::end(kSaveStateVramMarker) - 3);
    // Offsets are in the unpacked data. At window - 1 only the marker's first byte is in the first
    // window, and at window - kMarker + 1 only its last byte is in the second.
    const struct {
        const char* name;
        size_t markerAt;
        size_t after; // bytes after VRAM
    } places[] = {
        {"at the start", 0, 0},
        {"starting a window", kSaveStateSearchWindow, 100},
        {"one byte across", kSaveStateSearchWindow - 1, 100},
        {"half across", kSaveStateSearchWindow - kMarker / 2, 100},
        {"all but a byte across", kSaveStateSearchWindow - kMarker + 1, 100},
        {"ending a window", kSaveStateSearchWindow - kMarker, 100},
        {"in the third window, VRAM to the end", 2 * kSaveStateSearchWindow + 5, 0},
    };
    for (const auto& place : places) {
        CByteWriter w;
        w.Fill(place.markerAt, 0x11);
        // Overwrites the end of the filler instead of adding to it, so the marker stays at
        // markerAt. With the marker at the start there is no room for a false one.
        if (place.markerAt >= falseStart.size())
            std::copy(falseStart.begin(), falseStart.end(), w.bytes.end() - falseStart.size());
        w.bytes.insert(w.bytes.end(), std::begin(kSaveStateVramMarker), std::end(kSaveStateVramMarker));
        w.Append(Raw()).Fill(place.after, 0x33);
        // Each decompressor hands over its output in its own way, so the places are tried with all
        // three. The stored form is left out, as it is not packed.
        for (uint32_t compression : {kStateZlib, kStateZstd, kStateXz}) {
            SCOPED_TRACE(std::string(place.name) + ", compression " + std::to_string(compression));
            const std::vector<uint8_t> file = StateFile(compression, w.bytes);
            CVramReference read;
            std::string reason;
            ASSERT_TRUE(ParseVramReference(file.data(), file.size(), read, &reason)) << reason;
            EXPECT_TRUE(SameWords(read, 0xFFFF));
        }
    }
}

TEST(VramReference, DamagedFilesAreRefusedAndLeaveTheOldReference) {
    const std::vector<uint8_t> data = StateData(Raw());
    const std::vector<uint8_t> zstd = StateFile(kStateZstd, data);
    const std::vector<uint8_t> xz = StateFile(kStateXz, data);
    const std::vector<uint8_t> gzip = ZlibBytes(GzipStateMessage(Raw()), true);
    auto cut = [](std::vector<uint8_t> bytes, size_t keep) {
        bytes.resize(keep);
        return bytes;
    };
    // A packed state cut short, its header's packed size saying so: the stream itself ends early.
    auto cutPacked = [&](const std::vector<uint8_t>& state, size_t drop) {
        std::vector<uint8_t> b = cut(state, state.size() - drop);
        WriteLE32(b.data() + 204, static_cast<uint32_t>(b.size() - kSaveStateHeaderSize - 8));
        return b;
    };
    auto header = [&](auto change) {
        CStateHeader h{kStateStored, 0, static_cast<uint32_t>(data.size()), kSaveStateHeaderSize};
        change(h);
        return StateFile(h, data);
    };
    // The first block's type becomes 3, which deflate does not have: damage that inflating
    // finds by itself, without the checksum (a fuzz build skips that).
    std::vector<uint8_t> zlibDamaged = StateFile(kStateZlib, data);
    zlibDamaged[ReadLE32(zlibDamaged.data() + 212) + 2] |= 0x06;
    std::vector<uint8_t> noMarker = data;
    noMarker[data.size() - kReferenceBytes - 300 - 1] = 'N'; // "GPU-VRAM" becomes "GPU-VRAN"
    CByteWriter noGpu;
    ProtoBytes(noGpu, 4, Raw());
    CByteWriter shortGpu, shortVram;
    ProtoBytes(shortVram, 3, std::vector<uint8_t>(1000, 1));
    ProtoBytes(shortGpu, 5, shortVram.bytes);
    std::vector<uint8_t> gzipSizeLies = gzip;
    gzipSizeLies[gzip.size() - 1] = 0x7F; // the trailer claims 2 GiB

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* said; // part of the reason
    } cases[] = {
        {"raw one byte short", cut(Raw(), kReferenceBytes - 1), "expected exactly 1,048,576 bytes"},
        {"PNG of the wrong size",
         [] {
             CPngRecipe s;
             s.colourType = 2;
             s.samples.assign(s.width * s.height * 3, 7);
             return MakePng(s);
         }(),
         "expected 1024 x 512"},
        {"PNG cut short", cut(PngVramBytes(Words()), 5000), "PNG"},
        {"state header cut short", cut(zstd, 150), "216-byte header"},
        {"state compression 4", header([](CStateHeader& h) { h.compression = 4; }), "compression 4"},
        {"state over 32 MiB", header([](CStateHeader& h) { h.unpacked = 40u << 20; }), "at most 33,554,432"},
        {"state too small for VRAM", header([](CStateHeader& h) { h.unpacked = 1000; }), "too few"},
        {"state data past the file's end",
         header([&](CStateHeader& h) { h.unpacked = static_cast<uint32_t>(data.size() + 100); }),
         "cut short"},
        {"state without the marker", StateFile(kStateStored, noMarker), "\"GPU-VRAM\""},
        {"state with VRAM cut at its end", StateFile(kStateStored, cut(data, data.size() - 400)),
         "holds only"},
        {"zstd stream cut short", cutPacked(zstd, 100), "ends after"},
        {"zstd data larger than the header says",
         [&] {
             std::vector<uint8_t> b = zstd;
             WriteLE32(b.data() + 208, static_cast<uint32_t>(data.size() - 1));
             return b;
         }(),
         "more than"},
        {"xz stream cut short", cutPacked(xz, 100), "ends after"},
        {"xz stream without its footer", cutPacked(xz, 12), "without its end"},
        {"zlib stream damaged", zlibDamaged, "damaged"},
        {"gzip cut short", cut(gzip, gzip.size() - 10), "gzip"},
        {"gzip claiming 2 GiB", gzipSizeLies, "at most 33,554,432"},
        {"gzip state without field 5", ZlibBytes(noGpu.bytes, true), "no field 5"},
        {"gzip state with a short VRAM field", ZlibBytes(shortGpu.bytes, true), "holds 1,000 bytes"},
        {"gzip state with a damaged message", ZlibBytes(cut(GzipStateMessage(Raw()), 5000), true), "damaged"},
        {"empty", {}, "not a VRAM dump"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVramReference kept;
        kept.words.assign(4, 0xBEEF);
        std::string reason;
        EXPECT_FALSE(ParseVramReference(c.bytes.data(), c.bytes.size(), kept, &reason));
        EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
        EXPECT_EQ(kept.words, std::vector<uint16_t>(4, 0xBEEF));
    }
}

// Fuzz builds skip the checksums (ChecksumPolicy.h): there a state whose only fault is a wrong
// checksum is read as if it were right.
TEST(VramReference, WrongChecksumsAreRefusedOutsideFuzzBuilds) {
    // The byte given counts from the end of the file.
    auto flipped = [](std::vector<uint8_t> bytes, size_t fromEnd) {
        bytes[bytes.size() - fromEnd] ^= 0x10;
        return bytes;
    };
    // An xz stream of one block ends with that block's check, the index and the footer, whose
    // "backward size" gives the index's length in words of four bytes, less one.
    const std::vector<uint8_t> xz = StateFile(kStateXz, StateData(Raw()));
    const size_t xzIndex = (size_t{ReadLE32(&xz[xz.size() - 8])} + 1) * 4;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"zlib's Adler-32", flipped(StateFile(kStateZlib, StateData(Raw())), 1)},
        {"gzip's CRC-32", flipped(ZlibBytes(GzipStateMessage(Raw()), true), 5)},
        {"xz's CRC-32 of its block", flipped(xz, 12 + xzIndex + 1)},
        {"the PNG's last IDAT CRC, before IEND", flipped(PngVramBytes(Words()), 12 + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVramReference read;
        read.words.assign(4, 0xBEEF);
        std::string reason;
        ASSERT_EQ(ParseVramReference(c.bytes.data(), c.bytes.size(), read, &reason), !kChecksumsChecked)
            << reason;
        if (kChecksumsChecked) {
            EXPECT_NE(reason.find("damaged"), std::string::npos) << reason;
            EXPECT_EQ(read.words, std::vector<uint16_t>(4, 0xBEEF));
        } else {
            EXPECT_TRUE(SameWords(read, read.ComparedBits()));
        }
    }
}

TEST(VramReference, FilesAreReadByContentAndRefusedBySizeFirst) {
    CTempDir dir;
    const std::string png = dir.File("dump.bin"); // a PNG whatever its name says
    // The name ends in .bin, so the form found below can only come from the content.
    WriteFileBytes(png, PngVramBytes(Words()));
    CVramReference read;
    std::string reason;
    ASSERT_TRUE(ReadVramReference(png, read, &reason)) << reason;
    EXPECT_EQ(read.form, EReferenceForm::Png);

    // 64 MiB on the disk would be slow to write; a sparse file's size is all the reader may look at.
    const std::string huge = dir.File("huge.bin");
    WriteFileBytes(huge, {});
    // Sets the length without writing data: 67,108,864 bytes, twice the limit.
    std::filesystem::resize_file(huge, uint64_t{64} << 20);
    EXPECT_FALSE(ReadVramReference(huge, read, &reason));
    EXPECT_NE(reason.find("at most 33,554,432"), std::string::npos) << reason;

    // A file that cannot be opened also has to come back as false with a reason, not as an
    // exception.
    EXPECT_FALSE(ReadVramReference(dir.File("missing.bin"), read, &reason));
    EXPECT_FALSE(reason.empty());

    // A FIFO would block a read for ever; only "-" reads a stream.
    const std::string fifo = dir.File("fifo.bin");
    // An assertion that ends the test, since without the FIFO the next call would only meet
    // another missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadVramReference(fifo, read, &reason));
    // Compared whole, to tell this refusal from one for a wrong size or unknown content.
    EXPECT_EQ(reason, kNotRegularFileReason);
}
