// korvex-cli with PNG files: convert both ways, info, and the files it refuses.
#include "CliRunner.h"
#include "PngFixtures.h"
#include "ResourceIds.h"
#include "StringTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(CliPng, ConvertsToTimAndBackWithTheSameWords) {
    const CTempDir dir;
    const std::string png = dir.File("art.png");
    WriteFileBytes(png, MakePng(IndexedPng(2, 3)));

    const CCliResult info = RunCli({"info", png});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.out, png + "\t4-bit\t320\t0\t2\t2\t8\t2\t0\t480\t16\t1\n") << "placed as a BMP is";

    const std::string tim = dir.File("art.tim");
    // The same positions are given for both imports, so the final comparison can differ only in
    // what went through the PNG, not in where the blocks lie.
    ASSERT_EQ(RunCli({"convert", png, tim, "--pixel", "64,32", "--clut", "0,500"}).exitCode, 0);
    // The upper-case extension has to select PNG for writing here and for reading in the next
    // conversion.
    const std::string again = dir.File("again.PNG");
    const CCliResult exported = RunCli({"convert", tim, again});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const std::string back = dir.File("back.tim");
    ASSERT_EQ(RunCli({"convert", again, back, "--pixel", "64,32", "--clut", "0,500"}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(back), ReadFileBytes(tim)) << "TIM -> PNG -> TIM";
}

TEST(CliPng, RefusedPngsNameTheFileAndWriteNothing) {
    const CTempDir dir;
    const std::vector<uint8_t> good = MakePng(IndexedPng(8, 4));
    const std::string cut = dir.File("cut.png");
    // The closing IEND chunk takes 12 bytes, so dropping 20 also cuts into the chunk before it.
    WriteFileBytes(cut, std::vector<uint8_t>(good.begin(), good.end() - 20));
    CPngRecipe odd = IndexedPng(8, 4);
    // One row with three samples, matching the stated size, so that the width is what is left to
    // refuse.
    odd.width = 3;
    odd.height = 1;
    odd.samples = {0, 1, 2};
    const std::string narrow = dir.File("narrow.png");
    WriteFileBytes(narrow, MakePng(odd));

    for (const auto& [path, why] : {std::pair{cut, std::string("the PNG file is cut short")},
                                    std::pair{narrow, std::string(LoadString(IDS_BMP_BAD_WIDTH))}}) {
        SCOPED_TRACE(path);
        const std::string out = dir.File("out.tim");
        const CCliResult result = RunCli({"convert", path, out});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(path + ": " + why), std::string::npos) << result.err;
        // Both cases share this output name, so a file left by the first would also fail the
        // second.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
