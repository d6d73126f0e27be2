#pragma once

#include "Arrange.h"
#include "ArrangeDialog.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

// What the arrangement dialog remembers between runs: the mode, the display-buffer preset
// (its key; empty for none) and the other reserved areas, kept in the settings' "Arrange"
// section.
struct CArrangeSettings {
    EArrangeMode mode = EArrangeMode::Fix;
    std::string preset;
    std::vector<CRect> custom;

    // The preset's areas, then the custom ones.
    CArrangeOptions Options() const;
    static CArrangeSettings Load();
    void Store() const;
};

// Edit > Arrange VRAM: the mode, a display-buffer preset and custom reserved areas typed as
// X, Y, W and H.
class CArrangeDlg : public QDialog {
public:
    CArrangeDlg(const CArrangeSettings& initial, QWidget* parent);

    CArrangeSettings Settings() const;

    QRadioButton* m_fix;
    QRadioButton* m_all;
    QComboBox* m_preset;
    QListWidget* m_custom;
    QSpinBox* m_x;
    QSpinBox* m_y;
    QSpinBox* m_w;
    QSpinBox* m_h;
    QPushButton* m_add;
    QPushButton* m_remove;

private:
    void AddArea(const CRect& area);
    void UpdateButtons();
    std::vector<CRect> m_areas;
};

// The arrangement dialog over the main window; a confirmed choice is stored in the settings
// and shown again next time.
class CQtArrangeDialog final : public IArrangeDialog {
public:
    explicit CQtArrangeDialog(QWidget* mainWindow) : m_mainWindow(mainWindow) {}
    bool Run(CArrangeOptions& options) override;

private:
    QWidget* m_mainWindow;
};
