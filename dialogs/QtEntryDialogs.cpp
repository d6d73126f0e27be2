#include "QtEntryDialogs.h"

#include "MessageBox.h"
#include "PaletteDlg.h"
#include "TimInfoDlg.h"

#include <QWindow>

int CQtEntryDialogs::RunTimInfo(const CTimEntry& entry, CEntryPlace& typed) {
    CTimInfoDlg dialog(&entry, m_mainWindow);
    dialog.m_typed = typed;
    const int result = dialog.DoModal();
    if (result == IDOK)
        typed = dialog.m_typed;
    return result;
}

CPaletteResult CQtEntryDialogs::RunPalette(const CTimEntry& entry) {
    CPaletteResult result{{}, entry.Duplicate()};
    CPaletteDlg dialog(m_colourChooser);
    dialog.m_pEntry = result.edited.get();
    // Without a parent the dialog is still owned by the main window, as a window manager
    // sees it, so that it stays above it.
    if (m_mainWindow && m_mainWindow->windowHandle()) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(m_mainWindow->windowHandle());
    }
    dialog.DoModal();
    result.session = dialog.m_session;
    return result;
}
