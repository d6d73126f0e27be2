#include "QtEntryDialogs.h"

#include "PaletteDlg.h"
#include "TimInfoDlg.h"

#include <QWindow>

int CQtEntryDialogs::RunTimInfo(CTimEntry& entry) {
    CTimInfoDlg dialog(&entry, m_mainWindow);
    return dialog.DoModal();
}

CPaletteSession CQtEntryDialogs::RunPalette(CTimEntry& entry) {
    CPaletteDlg dialog(m_colourChooser);
    dialog.m_pEntry = &entry;
    // Without a parent the dialog is still owned by the main window, as a window manager
    // sees it, so that it stays above it.
    if (m_mainWindow && m_mainWindow->windowHandle()) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(m_mainWindow->windowHandle());
    }
    dialog.DoModal();
    return dialog.m_session;
}
