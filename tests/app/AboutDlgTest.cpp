/*
 * Builds the About dialog with real Qt widgets and checks its layout, whether its text fits in two
 * fonts, and how it closes. The fixture gives each test its own QApplication, which must exist
 * before any dialog is made. The tests then find the labels and the button among the dialog's
 * children and compare their geometry. Expected positions are converted from dialog units with the
 * dialog's own font, so they follow the font in use.
 */
#include "AboutDlg.h"
#include "AppTestSupport.h"
#include "DialogUnits.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class AboutDlgTest : public ::testing::Test {
protected:
    // Must be declared before m_app: members are built in order and destroyed in reverse, and
    // QApplication keeps using these arguments while it lives.
    CArguments m_arguments;
    QApplication m_app{m_arguments.Count(), m_arguments.Values()};
};

TEST_F(AboutDlgTest, ShowsTheVersionIconAndOkLaidOutInDialogUnits) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), "Korvex");
    EXPECT_EQ(about.font().pointSize(), 9);

    const CDialogUnits units(about.font());
    const auto x = [&](int u) { return units.ToPixelsX(u); };
    const auto y = [&](int u) { return units.ToPixelsY(u); };

    QLabel* version = nullptr;
    QLabel* notice = nullptr;
    // The icon is a QLabel as well, but its text is empty, so the one other label with text is
    // taken as the notice.
    for (QLabel* label : about.findChildren<QLabel*>())
        if (label->text() == "Korvex Version Alpha-4.1")
            version = label;
        else if (!label->text().isEmpty())
            notice = label;
    ASSERT_NE(version, nullptr);
    ASSERT_NE(notice, nullptr);
    // Where the font makes a line wider than its place, the box grows by as much (whether it
    // does depends on the fonts installed); everything else stays where the template puts it.
    const int lineWidth = std::max({x(119), version->sizeHint().width(), notice->sizeHint().width()});
    // Zero when both lines fit. If x(119) were 200 pixels and the wider line needed 230, the
    // dialog would be 30 wider and the button 30 further right.
    const int overflow = lineWidth - x(119);
    EXPECT_EQ(about.size(), QSize(x(217) + overflow, y(55)));
    EXPECT_EQ(version->geometry().topLeft(), QPoint(x(40), y(10)));
    // The authorship notice on the line below.
    EXPECT_EQ(notice->geometry().topLeft(), QPoint(x(40), y(25)));
    // Each line is as wide as its own text needs, not as the wider of the two.
    for (QLabel* line : {version, notice})
        EXPECT_EQ(line->size(), QSize(std::max(x(119), line->sizeHint().width()), y(8)));

    auto* icon = about.findChild<QLabel*>("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(icon->pos(), QPoint(x(11), y(17)));

    auto* ok = about.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), QRect(x(178) + overflow, y(7), x(32), y(14)));
}

// In the program's font and in a fixed-pitch one, whose letters are as wide as its widest.
TEST_F(AboutDlgTest, BothLinesShowWholeLeftOfTheButton) {
    // The font is set for the whole application, so the first one is kept and put back at the end.
    const QFont programFont = QApplication::font();
    for (const QFont& font : {programFont, QFontDatabase::systemFont(QFontDatabase::FixedFont)}) {
        SCOPED_TRACE(font.family().toStdString());
        QApplication::setFont(font);
        CAboutDlg about;
        const auto* ok = about.findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        int lines = 0;
        for (const QLabel* label : about.findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            ++lines;
            EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()))
                << label->text().toStdString();
            // right() is the last pixel column inside the label, so the strict comparison means
            // the two do not overlap.
            EXPECT_LT(label->geometry().right(), ok->x());
        }
        // Without this count the loop would also pass if no label had any text.
        EXPECT_EQ(lines, 2);
        EXPECT_LE(ok->geometry().right(), about.width());
    }
    QApplication::setFont(programFont);
}

TEST_F(AboutDlgTest, OkAndReturnCloseIt) {
    CAboutDlg about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());

    // A fresh dialog is needed because the first already holds Accepted; a new one starts as
    // Rejected, so the key press must change it.
    CAboutDlg again;
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    // The key goes to the dialog itself, which passes Return on to its default button.
    QTest::keyClick(&again, Qt::Key_Return);
    EXPECT_EQ(again.result(), QDialog::Accepted);
}

} // namespace
