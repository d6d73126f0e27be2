/*
 * Checks the helpers behind the file choosers and the way user services are swapped: calls go to
 * whichever services are current, and a scoped object installs others for its lifetime.
 */
#include "UserServices.h"

#include <gtest/gtest.h>

TEST(UserServices, FilterStringsSplitIntoLabelAndPattern) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Labels and patterns alternate between the bars, and the closing double bar adds no empty
    // pair.
    EXPECT_EQ(ParseFileFilter("TIM(*.tim)|*.tim|All(*.*)|*.*||"),
              (Pairs{{"TIM(*.tim)", "*.tim"}, {"All(*.*)", "*.*"}}));
    EXPECT_EQ(ParseFileFilter("A|*.a"), (Pairs{{"A", "*.a"}}));
    EXPECT_TRUE(ParseFileFilter("").empty());
    EXPECT_TRUE(ParseFileFilter("||").empty());
}

TEST(UserServices, DefaultExtensionOnlyForNamesWithoutOne) {
    EXPECT_EQ(ApplyDefaultExtension("/a/out", "tim"), "/a/out.tim");
    EXPECT_EQ(ApplyDefaultExtension("/a/out.bmp", "tim"), "/a/out.bmp");
    // Only a dot in the last path component counts as an extension; the one in the folder name
    // does not.
    EXPECT_EQ(ApplyDefaultExtension("/a.b/out", "tim"), "/a.b/out.tim");
    EXPECT_EQ(ApplyDefaultExtension("out", ""), "out");
}

TEST(UserServices, DefaultServicesCancelAndScopedOnesAreRestored) {
    std::vector<std::string> paths;
    std::string path;
    EXPECT_FALSE(CurrentUserServices().ChooseOpenFiles({}, paths));
    EXPECT_FALSE(CurrentUserServices().ChooseSaveFile({}, path));
    EXPECT_FALSE(CurrentUserServices().IsShiftHeld());

    struct CShift final : IUserServices {
        bool ChooseOpenFiles(const COpenFileOptions&, std::vector<std::string>&) override { return false; }
        bool ChooseSaveFile(const CSaveFileOptions&, std::string&) override { return false; }
        void BeginWaitCursor() override { ++depth; }
        void EndWaitCursor() override { --depth; }
        bool IsShiftHeld() const override { return true; }
        int depth = 0;
    } shift;
    {
        // Locals are destroyed in reverse order, so the wait cursor ends while `shift` is still
        // installed. Declared the other way round, its end would miss `shift` and depth would stay
        // at 1.
        CScopedUserServices scoped(shift);
        EXPECT_TRUE(CurrentUserServices().IsShiftHeld());
        CWaitCursor wait;
        EXPECT_EQ(shift.depth, 1);
    }
    EXPECT_EQ(shift.depth, 0);
    EXPECT_FALSE(CurrentUserServices().IsShiftHeld());
}
