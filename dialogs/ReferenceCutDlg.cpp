#include "ReferenceCutDlg.h"

#include "VramReference.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

CReferenceCutDlg::CReferenceCutDlg(const CReferenceCut& cut, QWidget* parent) : QDialog(parent), m_cut(cut) {
    setWindowTitle("Take Texture out of VRAM Reference");
    auto* form = new QFormLayout(this);
    form->addRow(
        "Rectangle:",
        new QLabel(QString("X %1 Y %2, %3 x %4 words").arg(cut.x).arg(cut.y).arg(cut.width).arg(cut.height)));
    m_depth = new QComboBox(this);
    m_depth->addItem("4-bit", 4);
    m_depth->addItem("8-bit", 8);
    m_depth->addItem("15-bit", 15);
    m_depth->setCurrentIndex(m_depth->findData(cut.depthBits));
    form->addRow("&Depth:", m_depth);
    m_clutX = new QSpinBox(this);
    m_clutX->setRange(0, kReferenceWidth - 1);
    m_clutX->setValue(cut.clutX);
    form->addRow("CLUT &X:", m_clutX);
    m_clutY = new QSpinBox(this);
    m_clutY->setRange(0, kReferenceHeight - 1);
    m_clutY->setValue(cut.clutY);
    form->addRow("CLUT &Y:", m_clutY);
    m_clutRows = new QSpinBox(this);
    m_clutRows->setRange(1, kReferenceHeight);
    m_clutRows->setValue(cut.clutRows);
    form->addRow("CLUT &rows:", m_clutRows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_depth, &QComboBox::currentIndexChanged, this, [this] { MatchClutToDepth(); });
    MatchClutToDepth();
}

// A 15-bit texture has no CLUT to place.
void CReferenceCutDlg::MatchClutToDepth() {
    const bool indexed = m_depth->currentData().toInt() != 15;
    for (QSpinBox* box : {m_clutX, m_clutY, m_clutRows})
        box->setEnabled(indexed);
}

CReferenceCut CReferenceCutDlg::Cut() const {
    CReferenceCut cut = m_cut;
    cut.depthBits = m_depth->currentData().toInt();
    cut.hasClut = cut.depthBits != 15;
    cut.clutX = m_clutX->value();
    cut.clutY = m_clutY->value();
    cut.clutRows = m_clutRows->value();
    return cut;
}

bool CQtReferenceCutDialog::Run(CReferenceCut& cut) {
    CReferenceCutDlg dialog(cut, m_mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    cut = dialog.Cut();
    return true;
}
