/*
 * Checks FitToScreens with stored window rectangles that fit, lie off the screens present or are
 * too large for them.
 */
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// A 1920 x 1080 primary screen with a 40-pixel panel at its bottom, and a second screen of
// 1280 x 1024 to its right.
const QRect kPrimary(0, 0, 1920, 1040);
const QRect kSecond(1920, 0, 1280, 1024);
// Left, top, right and bottom: the placed rectangle excludes the frame, which must fit on the
// screen too.
const QMargins kFrame(4, 30, 4, 4);

TEST(WindowPlacement, FitsOnTheScreensPresent) {
    const struct {
        const char* name;
        QRect stored;
        QList<QRect> screens;
        QRect placed;
    } cases[] = {
        {"on the primary screen", {100, 100, 800, 600}, {kPrimary, kSecond}, {100, 100, 800, 600}},
        {"on the second screen", {2100, 50, 800, 600}, {kPrimary, kSecond}, {2100, 50, 800, 600}},
        {"on a screen that is gone", {2100, 50, 800, 600}, {kPrimary}, {1116, 50, 800, 600}},
        {"far off every screen", {-5000, 9000, 800, 600}, {kPrimary, kSecond}, {4, 436, 800, 600}},
        {"mostly on the second screen", {1800, 100, 800, 600}, {kPrimary, kSecond}, {1924, 100, 800, 600}},
        {"title bar above the top", {100, 0, 800, 600}, {kPrimary}, {100, 30, 800, 600}},
        {"larger than the screen", {0, 0, 3000, 2000}, {kPrimary}, {4, 30, 1912, 1006}},
    };
    // With the second screen gone, x becomes 1920 - 4 - 800 = 1116. The oversized window shrinks
    // to 1920 - 8 = 1912 by 1040 - 34 = 1006.
    for (const auto& c : cases)
        EXPECT_EQ(FitToScreens(c.stored, kFrame, c.screens), c.placed) << c.name;
}

} // namespace
