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

    int RunTimInfo(const CTimEntry& entry, CEntryPlace& typed) override;
    CPaletteResult RunPalette(const CTimEntry& entry) override;

private:
    QWidget* m_mainWindow;
    IColourChooser& m_colourChooser;
};
