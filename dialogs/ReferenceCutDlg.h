#pragma once

#include "ReferenceCutDialog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// A texture to take out of the VRAM reference: either a rectangle of VRAM words (filled in from
// a rectangle marked on the map) with its depth and CLUT place, or a texture page value, texels
// inside the page and a CLUT ID. Only the chosen form's fields take input; what they give is
// checked by the document, which shows a refusal and asks again.
class CReferenceCutDlg : public QDialog {
public:
    CReferenceCutDlg(const CReferenceCutRequest& request, QWidget* parent);
    CReferenceCutRequest Request() const;

    QRadioButton* m_byRectangle;
    QSpinBox* m_x;
    QSpinBox* m_y;
    QSpinBox* m_width;
    QSpinBox* m_height;
    QComboBox* m_depth;
    QSpinBox* m_clutX;
    QSpinBox* m_clutY;

    QRadioButton* m_byTexturePage;
    QLineEdit* m_texturePage;
    // The depth the typed page value gives, or why it gives none.
    QLabel* m_pageDepth;
    QSpinBox* m_u;
    QSpinBox* m_v;
    QSpinBox* m_texelWidth;
    QSpinBox* m_texelHeight;
    QLineEdit* m_clutId;

    QSpinBox* m_clutRows;

private:
    void UpdateFields();
};

class CQtReferenceCutDialog final : public IReferenceCutDialog {
public:
    explicit CQtReferenceCutDialog(QWidget* mainWindow) : m_mainWindow(mainWindow) {}
    bool Run(CReferenceCutRequest& request) override;

private:
    QWidget* m_mainWindow;
};
