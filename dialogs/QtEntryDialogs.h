#pragma once

#include "EntryDialogs.h"

class IColourChooser;
class QWidget;

// The document's entry dialogs on Qt: the information dialog over the main window, the
// palette editor without a parent but kept above the main window.
class CQtEntryDialogs final : public IEntryDialogs {
public:
    CQtEntryDialogs(QWidget* mainWindow, IColourChooser& colourChooser)
        : m_mainWindow(mainWindow), m_colourChooser(colourChooser) {}

    int RunTimInfo(CTimEntry& entry) override;
    CPaletteSession RunPalette(CTimEntry& entry) override;

private:
    QWidget* m_mainWindow;
    IColourChooser& m_colourChooser;
};
