/*
 * Swaps the toolkit's custom colours for white ones while a chooser lives, and tracks the current
 * chooser in a global pointer. Nested choosers must go in reverse order, or the wrong colours and
 * pointer come back.
 */
#include "ColorChooser.h"

namespace {

CColorChooser* g_currentChooser = nullptr;

} // namespace

CColorChooser::CColorChooser() : m_dialog(QColor(Qt::black)), m_previous(g_currentChooser) {
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        m_savedCustomColors[static_cast<size_t>(i)] = QColorDialog::customColor(i);
        QColorDialog::setCustomColor(i, QColor(Qt::white));
    }
    g_currentChooser = this;
}

CColorChooser::~CColorChooser() {
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, m_savedCustomColors[static_cast<size_t>(i)]);
    g_currentChooser = m_previous;
}

CColorChooser* CColorChooser::Current() {
    return g_currentChooser;
}
