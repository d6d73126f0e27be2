// Where export-all --out-dir puts each image: never outside the folder it is given.
#include "ExportTargets.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each step up from the project folder becomes one `__`: /home/u/shared is one step above
// /home/u/game, /usr is three. The extension is looked for in the file name alone, so the dot in
// art.v2 stays.
TEST(ExportTargetUnder, MapsThePathInsideTheProjectFolderUnderTheOutputFolder) {
    const struct {
        const char* image;
        // Empty where no place can be given, as for an image path that is not full.
        std::optional<std::string> target;
    } cases[] = {
        {"/home/u/game/art/ship.png", "/build/tex/art/ship.tim"},
        {"/home/u/game/ship.tim", "/build/tex/ship.tim"},
        {"/home/u/game/noext", "/build/tex/noext.tim"},
        {"/home/u/game/art.v2/ship", "/build/tex/art.v2/ship.tim"},
        {"/home/u/shared/font.bmp", "/build/tex/__/shared/font.tim"},
        {"/usr/share/font.bmp", "/build/tex/__/__/__/usr/share/font.tim"},
        {"/home/u/game/__/font.tim", "/build/tex/__/font.tim"},
        {"art/ship.png", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportTargetUnder(c.image, "/home/u/game", "/build/tex"), c.target) << c.image;
    EXPECT_EQ(ExportTargetUnder("/home/u/game/a.png", "/home/u/game", "tex"), std::nullopt)
        << "a folder that is not full gives no place";
    // A closing slash makes no difference, and `..` is resolved before the target is built:
    // /build/tex/../out becomes /build/out.
    EXPECT_EQ(ExportTargetUnder("/home/u/game/a.png", "/home/u/game/", "/build/tex/../out/"),
              "/build/out/a.tim");
}

TEST(ExportTargetsUnder, RefusesTwoImagesOnOneFileAndKeepsTheOrder) {
    // The second argument is the project file, and its folder is what the images are placed
    // against.
    const CExportTargets apart = ExportTargetsUnder({"/nowhere/game/b.png", "/nowhere/game/a.tim"},
                                                    "/nowhere/game/p.kpj", "/nowhere/out");
    EXPECT_TRUE(apart.refusals.empty());
    EXPECT_EQ(apart.targets, (std::vector<std::string>{"/nowhere/out/b.tim", "/nowhere/out/a.tim"}));

    const CExportTargets clash =
        ExportTargetsUnder({"/nowhere/game/a.png", "/nowhere/game/x.tim", "/nowhere/game/a.tim"},
                           "/nowhere/game/p.kpj", "/nowhere/out");
    // One clash empties the whole list, even though x.tim collides with nothing.
    EXPECT_TRUE(clash.targets.empty());
    ASSERT_EQ(clash.refusals.size(), 1u);
    EXPECT_EQ(clash.refusals[0].path, "/nowhere/out/a.tim");
    EXPECT_EQ(clash.refusals[0].reason,
              "is where both /nowhere/game/a.png and /nowhere/game/a.tim would be written");
}

} // namespace
