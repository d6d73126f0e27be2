#pragma once

#include "ColourChooser.h"

#include <QRgb>

#include <array>
#include <memory>

class QColorDialog;

// The chooser on Qt's colour dialog. The dialog's sixteen custom colours last for this
// chooser's lifetime: Qt keeps them for the process and also stores them in its own settings
// when a colour dialog closes down, so the chooser starts with all of them blank and, at its
// end, puts back what was stored before, leaving nothing of this run for the next.
// Construct it once, after the QApplication, and destroy it before the QApplication.
class CQtColourChooser final : public IColourChooser {
public:
    CQtColourChooser();
    ~CQtColourChooser() override;
    CQtColourChooser(const CQtColourChooser&) = delete;
    CQtColourChooser& operator=(const CQtColourChooser&) = delete;

    int Choose(QWidget* owner, const QColor& initial, QColor& chosen) override;

    // What a custom colour is when nobody has set it.
    static constexpr QRgb kBlankCustomColour = 0xFFFFFFFFu;

private:
    static constexpr int kCustomColourCount = 16;

    std::array<QRgb, kCustomColourCount> m_storedBefore{};
    std::unique_ptr<QColorDialog> m_dialog;
};
