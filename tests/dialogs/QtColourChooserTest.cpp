/*
 * Drives the colour chooser through modal runs of Qt's colour dialog and compares QColorDialog's
 * static custom colours, and the settings behind them, before, during and after a chooser's life.
 * Each script is handed to WhenModal ahead of the call to Choose, because that call does not
 * return until the script has closed the dialog. Custom colours are shared by the whole process,
 * so the second test takes a snapshot first and keeps its chooser in an inner block, whose end
 * restores that snapshot.
 */
#include "QtColourChooser.h"

#include "DialogTestSupport.h"

#include <QColorDialog>
#include <QPushButton>
#include <QSettings>

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

namespace {

// Where Qt keeps the colour dialog's custom colours between runs.
QVariant StoredCustomColour(int i) {
    const QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    // A missing key gives an invalid QVariant, which toUInt() turns into 0.
    return settings.value(QStringLiteral("Qt/customColors/") + QString::number(i));
}

// Takes the first button whose text contains the part once the mnemonic ampersand is removed, so
// "&OK" matches "OK". The match is on English text and gives null when nothing fits.
QPushButton* ButtonNamed(QWidget* dialog, const QString& part) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text().remove('&').contains(part))
            return button;
    return nullptr;
}

// rgb() reports full alpha whatever the slot holds, so the colour passed in must be opaque, as
// qRgb makes it.
bool HasCustomColour(QRgb colour) {
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        if (QColorDialog::customColor(i).rgb() == colour)
            return true;
    return false;
}

} // namespace

TEST(QtColourChooser, OpensWithTheInitialColourOverItsOwnerAndAnswersAsTheUserCloses) {
    QWidget owner;
    ShowAndWait(owner);
    CQtColourChooser chooser;
    QColor chosen(9, 9, 9);

    QWidget* firstDialog = nullptr;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        firstDialog = dialog;
        EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));
        EXPECT_EQ(dialog->parentWidget(), &owner);
        dialog->setCurrentColor(QColor(255, 128, 7));
        QTest::mouseClick(ButtonNamed(dialog, "OK"), Qt::LeftButton);
    });
    EXPECT_EQ(chooser.Choose(&owner, QColor(10, 20, 30), chosen), IDOK);
    EXPECT_EQ(chosen, QColor(255, 128, 7));

    WhenModal([&](QWidget* modal) {
        // The same chooser, kept for the run, and handed back by the previous owner.
        EXPECT_EQ(modal, firstDialog);
        EXPECT_EQ(modal->parentWidget(), nullptr);
        static_cast<QColorDialog*>(modal)->setCurrentColor(QColor(1, 2, 3));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(chooser.Choose(nullptr, QColor(40, 50, 60), chosen), IDCANCEL);
    // Cancelling leaves the output argument alone: neither the initial 40, 50, 60 nor the 1, 2, 3
    // set in the dialog reaches it.
    EXPECT_EQ(chosen, QColor(255, 128, 7));
}

TEST(QtColourChooser, CustomColoursLastForTheRunOnly) {
    // What Qt's store gave this run: another program's colours, say.
    QColorDialog::setCustomColor(5, qRgb(0, 180, 0));
    std::array<QRgb, 16> before{};
    for (int i = 0; i < 16; ++i)
        before[static_cast<size_t>(i)] = QColorDialog::customColor(i).rgba();
    // A colour the store does not hold yet.
    QRgb custom = qRgb(200, 30, 90);
    // With 16 slots taken, red rises from 200 to 216 at most, so it cannot overflow.
    while (std::find(before.begin(), before.end(), custom) != before.end())
        custom = qRgb(qRed(custom) + 1, 30, 90);

    {
        CQtColourChooser chooser;
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            EXPECT_EQ(QColorDialog::customColor(i).rgba(), CQtColourChooser::kBlankCustomColour) << i;

        QColor chosen;
        WhenModal([&](QWidget* modal) {
            static_cast<QColorDialog*>(modal)->setCurrentColor(QColor(custom));
            // The colour is added and the dialog then cancelled, so keeping a custom colour does
            // not depend on OK.
            QTest::mouseClick(ButtonNamed(modal, "Add to Custom Colors"), Qt::LeftButton);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        chooser.Choose(nullptr, Qt::black, chosen);
        ASSERT_TRUE(HasCustomColour(custom));

        // Read inside the script, while the second dialog is open; starting at false makes a
        // script that never ran fail the test.
        bool keptForTheNextUse = false;
        WhenModal([&](QWidget* modal) {
            keptForTheNextUse = HasCustomColour(custom);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        chooser.Choose(nullptr, Qt::black, chosen);
        EXPECT_TRUE(keptForTheNextUse);
    }
    // At exit the store holds what it held before, and nothing of this run.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(StoredCustomColour(i).toUInt(), before[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(QColorDialog::customColor(i).rgba(), before[static_cast<size_t>(i)]) << i;
    }

    // The static slots have just been given back their old colours, green in slot 5 included, so
    // blanks here come from the new chooser.
    CQtColourChooser nextRun;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        EXPECT_EQ(QColorDialog::customColor(i).rgba(), CQtColourChooser::kBlankCustomColour) << i;
}
