// Writes the seed corpora: small valid files of every kind the readers accept, each showing one
// layout the readers must handle. The fuzzers start from these and mutate them.
// Usage: korvex-fuzz-seeds CORPUS-FOLDER   (fills its load_tim, load_bmp, load_png, open_project
// and read_reference folders)
//        korvex-fuzz-seeds --large FOLDER  (the VRAM references of 1 MiB and more, raw and stored,
// into FOLDER/read_reference: made at build time rather than kept in the repository)

#include "FuzzSupport.h"
#include "ImageFixtures.h"
#include "PngFixtures.h"
#include "ReferenceFixtures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<uint16_t> Ramp(size_t count, uint16_t step, uint16_t stpEvery = 0) {
    std::vector<uint16_t> words(count);
    for (size_t i = 0; i < count; ++i) {
        words[i] = static_cast<uint16_t>((i * step) & 0x7FFF);
        if (stpEvery != 0 && i % stpEvery == 0)
            words[i] |= 0x8000;
    }
    return words;
}

std::vector<uint8_t> Bytes(size_t count, uint8_t step) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * step + 1);
    return bytes;
}

void Save(const fs::path& file, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(file.string(), bytes);
    std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
}

void WriteTimSeeds(const fs::path& folder) {
    CTimRecipe fourBit;
    fourBit.clut = Ramp(16, 0x0421, 5);
    fourBit.pixW = 2;
    fourBit.pixH = 3;
    fourBit.pixels = Bytes(12, 0x13);
    Save(folder / "4bit.tim", MakeTim(fourBit));

    CTimRecipe manyRows = fourBit;
    manyRows.clutBnum = 12 + 16 * 16 * 2;
    manyRows.clutH = 16;
    manyRows.clut = Ramp(256, 0x0107);
    Save(folder / "4bit-16-clut-rows.tim", MakeTim(manyRows));

    CTimRecipe shortClut = fourBit;
    shortClut.clutBnum = 12 + 8 * 2;
    shortClut.clutW = 8;
    shortClut.clut = Ramp(8, 0x0C63);
    Save(folder / "4bit-8-colour-clut.tim", MakeTim(shortClut));

    CTimRecipe eightBit;
    eightBit.flag = 9;
    eightBit.clutBnum = 12 + 256 * 2;
    eightBit.clutW = 256;
    eightBit.clut = Ramp(256, 0x0085, 17);
    eightBit.pixW = 3;
    eightBit.pixH = 2;
    eightBit.pixels = Bytes(12, 0x29);
    Save(folder / "8bit.tim", MakeTim(eightBit));

    CTimRecipe direct;
    direct.flag = 2;
    direct.pixW = 5;
    direct.pixH = 3;
    direct.pixels = WordBytes(Ramp(15, 0x1CE7, 4));
    Save(folder / "15bit.tim", MakeTim(direct));

    // Some tools write a pixel block length that leaves out most of the data.
    CTimRecipe shortBnum = direct;
    shortBnum.pixBnum = 12 + 4;
    Save(folder / "15bit-short-bnum.tim", MakeTim(shortBnum));

    std::vector<uint8_t> trailing = MakeTim(direct);
    trailing.insert(trailing.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    Save(folder / "15bit-trailing-bytes.tim", trailing);

    // Indices whose palette lives in another file.
    CTimRecipe noClut = fourBit;
    noClut.flag = 0;
    Save(folder / "4bit-no-clut.tim", MakeTim(noClut));
    CTimRecipe eightNoClut = eightBit;
    eightNoClut.flag = 1;
    Save(folder / "8bit-no-clut.tim", MakeTim(eightNoClut));

    // Five words a row: two whole pixels of three bytes and a part of a third.
    CTimRecipe trueColour = direct;
    trueColour.flag = 3;
    Save(folder / "24bit.tim", MakeTim(trueColour));

    // Direct colour carrying a CLUT block of 32 x 2 words.
    CTimRecipe directClut = direct;
    directClut.flag = 10;
    directClut.clutW = 32;
    directClut.clutH = 2;
    directClut.clutBnum = 12 + 64 * 2;
    directClut.clut = Ramp(64, 0x0211, 3);
    Save(folder / "15bit-with-clut.tim", MakeTim(directClut));
    CTimRecipe trueColourClut = directClut;
    trueColourClut.flag = 11;
    Save(folder / "24bit-with-clut.tim", MakeTim(trueColourClut));
}

void WriteBmpSeeds(const fs::path& folder) {
    CBmpRecipe fourBit;
    fourBit.width = 12; // rows of 6 bytes padded to 8
    fourBit.height = 3;
    Save(folder / "4bit-padded-rows.bmp", MakeBmp(fourBit));

    CBmpRecipe longHeader = fourBit;
    longHeader.width = 8;
    longHeader.infoSize = 108;
    longHeader.gapBeforeRows = 6;
    longHeader.clrUsed = 16;
    Save(folder / "4bit-v4-header-gap.bmp", MakeBmp(longHeader));

    CBmpRecipe eightBit;
    eightBit.bitCount = 8;
    eightBit.width = 6;
    eightBit.height = 3;
    eightBit.clrUsed = 256;
    Save(folder / "8bit.bmp", MakeBmp(eightBit));

    CBmpRecipe trueColour;
    trueColour.bitCount = 24;
    trueColour.width = 5; // 15 bytes padded to 16
    trueColour.height = 3;
    Save(folder / "24bit-padded-rows.bmp", MakeBmp(trueColour));

    CBmpRecipe onePixel;
    onePixel.bitCount = 24;
    onePixel.width = 1;
    onePixel.height = 1;
    onePixel.magic = false; // the reader does not look at the signature
    Save(folder / "24bit-1x1-no-signature.bmp", MakeBmp(onePixel));
}

// A 5 x 3 picture of colour type 0, 2, 4 or 6, or an 8 x 2 indexed one; with transparency, a
// colour key or palette alpha (only grey, RGB and indexed pictures take tRNS).
CPngRecipe PngSeed(uint8_t colourType, uint8_t bitDepth, bool transparency) {
    if (colourType == 3) {
        // The 8-bit palette is shorter than the depth allows.
        CPngRecipe s = IndexedPng(bitDepth, bitDepth == 8 ? 3 : 1u << bitDepth);
        if (transparency) {
            s.paletteAlpha = {0, 127, 128, 255};
            s.paletteAlpha.resize(std::min(s.paletteAlpha.size(), s.palette.size()));
        }
        return s;
    }
    CPngRecipe s;
    s.width = 5;
    s.height = 3;
    s.colourType = colourType;
    s.bitDepth = bitDepth;
    const uint32_t samples = s.width * s.height * PngChannels(colourType);
    const uint32_t values = 1u << bitDepth;
    for (uint32_t i = 0; i < samples; ++i)
        s.samples.push_back(static_cast<uint16_t>((i * 0x9E37u) % values));
    if (transparency)
        s.key = {{s.samples[0], colourType == 2 ? s.samples[1] : uint16_t{0},
                  colourType == 2 ? s.samples[2] : uint16_t{0}}};
    return s;
}

// Every colour type at every bit depth PNG allows, once as it is and once interlaced, the
// interlaced one with transparency where the type takes it.
void WritePngSeeds(const fs::path& folder) {
    const struct {
        const char* name;
        uint8_t colourType;
        std::vector<uint8_t> bitDepths;
    } types[] = {
        {"grey", 0, {1, 2, 4, 8, 16}}, {"rgb", 2, {8, 16}},  {"indexed", 3, {1, 2, 4, 8}},
        {"grey-alpha", 4, {8, 16}},    {"rgba", 6, {8, 16}},
    };
    for (const auto& type : types) {
        for (uint8_t bitDepth : type.bitDepths) {
            const std::string name = std::string(type.name) + "-" + std::to_string(bitDepth) + "bit";
            Save(folder / (name + ".png"), MakePng(PngSeed(type.colourType, bitDepth, false)));
            const bool transparency = type.colourType == 0 || type.colourType == 2 || type.colourType == 3;
            CPngRecipe interlaced = PngSeed(type.colourType, bitDepth, transparency);
            interlaced.interlaced = true;
            Save(folder / (name + (transparency ? "-interlaced-trns.png" : "-interlaced.png")),
                 MakePng(interlaced));
        }
    }
}

// A project file: the format tag, the count, then a reserved value and a path per record.
std::vector<uint8_t> Project(int32_t count, const std::vector<std::string>& paths) {
    CByteWriter w;
    w.U32(16).U32(static_cast<uint32_t>(count));
    for (const std::string& path : paths) {
        w.U32(0);
        if (path.size() < 255) {
            w.U8(static_cast<uint8_t>(path.size()));
        } else {
            w.U8(0xFF).U16(static_cast<uint16_t>(path.size()));
        }
        w.bytes.insert(w.bytes.end(), path.begin(), path.end());
    }
    return w.bytes;
}

// The images these name are made by the open_project target (FuzzSupport.h).
void WriteProjectSeeds(const fs::path& folder) {
    const std::string a = FuzzImagePath("a.tim");
    const std::string b = FuzzImagePath("b.bmp");
    const std::string c = FuzzImagePath("c.tim");
    Save(folder / "empty.kpj", Project(0, {}));
    Save(folder / "three-images.kpj", Project(3, {a, b, c}));
    Save(folder / "missing-image.kpj", Project(2, {FuzzImagePath("gone.tim"), a}));
    Save(folder / "same-image-twice.kpj", Project(2, {b, b}));
    Save(folder / "long-path.kpj",
         Project(1, {std::string(kFuzzImageFolder) + "/" + std::string(300, '.') + "/a.tim"}));

    // The framework's wide form of a string: 0xFF, 0xFFFE, a length, then 16-bit characters.
    CByteWriter wide;
    wide.U32(16).U32(1).U32(0).U8(0xFF).U16(0xFFFE).U8(static_cast<uint8_t>(a.size()));
    for (char ch : a)
        wide.U16(static_cast<uint8_t>(ch));
    Save(folder / "wide-path.kpj", wide.bytes);

    std::vector<uint8_t> trailing = Project(1, {c});
    trailing.insert(trailing.end(), {1, 2, 3});
    Save(folder / "trailing-bytes.kpj", trailing);
}

// VRAM that packs small: a ramp in the first row, every bit pattern of a CLUT row, zeros.
std::vector<uint16_t> SeedVram() {
    std::vector<uint16_t> words(kReferenceBytes / 2, 0);
    for (size_t i = 0; i < 256; ++i)
        words[i] = static_cast<uint16_t>(i * 0x0421);
    for (size_t i = 0; i < 16; ++i)
        words[480 * kReferenceWidth + i] = static_cast<uint16_t>(0x8000 | (i * 0x0842));
    return words;
}

// Every packed form, a zstd frame without its content size, a marker lying across the edge
// of the reader's search window, and the PNG and gzip forms; all of them small packed.
void WriteReferenceSeeds(const fs::path& folder) {
    const std::vector<uint8_t> vram = WordBytes(SeedVram());
    const std::vector<uint8_t> data = StateData(vram);
    Save(folder / "state-zlib.bin", StateFile(kStateZlib, data));
    Save(folder / "state-zstd.bin", StateFile(kStateZstd, data));
    Save(folder / "state-zstd-no-content-size.bin", StateFile(kStateZstd, data, false));
    Save(folder / "state-xz.bin", StateFile(kStateXz, data));
    CByteWriter across;
    across.Fill(kSaveStateSearchWindow - 5, 0);
    across.bytes.insert(across.bytes.end(), std::begin(kSaveStateVramMarker), std::end(kSaveStateVramMarker));
    Save(folder / "state-zstd-marker-across-window.bin", StateFile(kStateZstd, across.Append(vram).bytes));
    Save(folder / "gzip-state.bin", ZlibBytes(GzipStateMessage(vram), true));
    Save(folder / "vram-rgb.png", PngVramBytes(SeedVram(), 2));
    Save(folder / "vram-rgba.png", PngVramBytes(SeedVram(), 6));
}

void WriteLargeReferenceSeeds(const fs::path& folder) {
    const std::vector<uint8_t> vram = WordBytes(SeedVram());
    Save(folder / "raw.bin", vram);
    Save(folder / "state-stored.bin", StateFile(kStateStored, StateData(vram)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--large") {
        const fs::path folder = fs::path(argv[2]) / "read_reference";
        fs::create_directories(folder);
        WriteLargeReferenceSeeds(folder);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER | --large FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* target : {"load_tim", "load_bmp", "load_png", "open_project", "read_reference"})
        fs::create_directories(root / target);
    WriteTimSeeds(root / "load_tim");
    WriteBmpSeeds(root / "load_bmp");
    WritePngSeeds(root / "load_png");
    WriteProjectSeeds(root / "open_project");
    WriteReferenceSeeds(root / "read_reference");
    return 0;
}
