#pragma once

#include <QColor>
#include <QColorDialog>

#include <array>

// The application's one colour chooser, kept for the whole run (CKorvexApp::m_colorDlg).
// The custom colours the user defines carry over from one opening to the next within the
// run and are forgotten at its end: the chooser starts with blank custom colours and, when
// it goes, gives back the ones the toolkit had before, so nothing of this run is kept.
class CColorChooser {
public:
    CColorChooser();
    ~CColorChooser();
    CColorChooser(const CColorChooser&) = delete;
    CColorChooser& operator=(const CColorChooser&) = delete;

    // The dialog itself: set its colour and options before exec(), read currentColor() after.
    QColorDialog& Dialog() { return m_dialog; }

    // The chooser of the running application; null when none exists.
    static CColorChooser* Current();

private:
    QColorDialog m_dialog;
    std::array<QColor, 16> m_savedCustomColors;
    CColorChooser* m_previous;
};
