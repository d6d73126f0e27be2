#include "QtColourChooser.h"

#include "MessageBox.h"

#include <QColorDialog>

CQtColourChooser::CQtColourChooser() {
    for (int i = 0; i < kCustomColourCount; ++i) {
        m_storedBefore[static_cast<size_t>(i)] = QColorDialog::customColor(i).rgba();
        QColorDialog::setCustomColor(i, QColor::fromRgba(kBlankCustomColour));
    }
}

CQtColourChooser::~CQtColourChooser() {
    // Qt writes the custom colours to its settings when the dialog is destroyed, so they
    // must be back to what was stored before by then.
    for (int i = 0; i < kCustomColourCount; ++i)
        QColorDialog::setCustomColor(i, QColor::fromRgba(m_storedBefore[static_cast<size_t>(i)]));
    m_dialog.reset();
}

int CQtColourChooser::Choose(QWidget* owner, const QColor& initial, QColor& chosen) {
    if (!m_dialog) {
        m_dialog = std::make_unique<QColorDialog>();
        // The custom colours are kept by Qt's own dialog only.
        m_dialog->setOption(QColorDialog::DontUseNativeDialog);
    }
    QColorDialog& dialog = *m_dialog;
    dialog.setCurrentColor(initial);
    dialog.setWindowModality(Qt::ApplicationModal);

    // Owned by `owner` while it runs, so that it stays above it; the chooser outlives every
    // owner, so it is handed back afterwards.
    const Qt::WindowFlags flags = dialog.windowFlags();
    dialog.setParent(owner, flags);
    const int result = dialog.exec();
    dialog.setParent(nullptr, flags);

    if (result != QDialog::Accepted)
        return IDCANCEL;
    chosen = dialog.selectedColor();
    return IDOK;
}
