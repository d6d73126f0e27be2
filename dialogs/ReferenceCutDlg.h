#pragma once

#include "ReferenceCutDialog.h"

#include <QDialog>

class QComboBox;
class QSpinBox;

// The depth and CLUT of a texture taken out of the VRAM reference, for a rectangle chosen on
// the map.
class CReferenceCutDlg : public QDialog {
public:
    CReferenceCutDlg(const CReferenceCut& cut, QWidget* parent);
    CReferenceCut Cut() const;

    QComboBox* m_depth;
    QSpinBox* m_clutX;
    QSpinBox* m_clutY;
    QSpinBox* m_clutRows;

private:
    void MatchClutToDepth();
    CReferenceCut m_cut;
};

class CQtReferenceCutDialog final : public IReferenceCutDialog {
public:
    explicit CQtReferenceCutDialog(QWidget* mainWindow) : m_mainWindow(mainWindow) {}
    bool Run(CReferenceCut& cut) override;

private:
    QWidget* m_mainWindow;
};
