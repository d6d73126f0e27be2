/*
 * Shows the place, size and depth of an entry and collects the positions the user types. The
 * fields are filled from the entry when the dialog opens; OK reads them back into m_typed, and the
 * entry itself is never changed here.
 */
#include "TimInfoDlg.h"

#include "DecimalText.h"
#include "DialogTemplates.h"
#include "ResourceIds.h"
#include "TimEntry.h"

// The entry is read at once and again later, so the pointer must not be null and must outlive the
// dialog. m_typed starts from the entry's own place.
CTimInfoDlg::CTimInfoDlg(const CTimEntry* pEntry, QWidget* parent)
    : CTemplateDialog(g_timInfoTemplate, parent), m_pEntry(pEntry), m_typed(PlaceOf(*pEntry)) {}

bool CTimInfoDlg::OnInitDialog() {
    CTemplateDialog::OnInitDialog();
    const CTimEntry& entry = *m_pEntry;
    SetDlgItemText(IDC_INFO_FILENAME, QString::fromStdString(entry.path));
    SetNumber(IDC_INFO_PIX_DX, entry.pixX);
    SetNumber(IDC_INFO_PIX_DY, entry.pixY);
    SetNumber(IDC_INFO_PIX_W, entry.pixW);
    SetNumber(IDC_INFO_PIX_H, entry.pixH);
    if (entry.HasClut()) {
        SetNumber(IDC_INFO_CLUT_DX, entry.clutX);
        SetNumber(IDC_INFO_CLUT_DY, entry.clutY);
        SetNumber(IDC_INFO_CLUT_W, entry.clutW);
        SetNumber(IDC_INFO_CLUT_H, entry.clutH);
    } else {
        // Disabled and left without numbers; OnOK skips the CLUT positions for such an entry, so
        // those in m_typed stay as they were.
        for (int id : {IDC_INFO_CLUT_DX, IDC_INFO_CLUT_DY, IDC_INFO_CLUT_W, IDC_INFO_CLUT_H})
            GetDlgItem(id)->setEnabled(false);
    }
    switch (entry.depth) {
    case DEPTH_4BIT:
        CheckDlgButton(IDC_INFO_DEPTH4, true);
        break;
    case DEPTH_8BIT:
        CheckDlgButton(IDC_INFO_DEPTH8, true);
        break;
    case DEPTH_15BIT:
        CheckDlgButton(IDC_INFO_DEPTH15, true);
        break;
    case DEPTH_24BIT:
        CheckDlgButton(IDC_INFO_DEPTH24, true);
        break;
    // Another depth leaves all four depth buttons as they are.
    default:
        break;
    }
    return true;
}

void CTimInfoDlg::OnOK() {
    // Nothing is range-checked: a position outside VRAM is stored as typed.
    m_typed.pixX = TypedPosition(IDC_INFO_PIX_DX);
    m_typed.pixY = TypedPosition(IDC_INFO_PIX_DY);
    if (m_pEntry->HasClut()) {
        m_typed.clutX = TypedPosition(IDC_INFO_CLUT_DX);
        m_typed.clutY = TypedPosition(IDC_INFO_CLUT_DY);
    }
    // Comes last because it closes the dialog with IDOK, after which the caller takes m_typed.
    CTemplateDialog::OnOK();
}

void CTimInfoDlg::SetNumber(int id, unsigned value) {
    SetDlgItemText(id, QString::number(value));
}

// Text without leading digits gives 0. Numbers too large for int are clamped before the cut, so
// 99999999999 ends as 65535.
uint16_t CTimInfoDlg::TypedPosition(int id) const {
    // The low 16 bits: -1 becomes 65535, 70000 becomes 4464.
    return static_cast<uint16_t>(DecimalTextToInt(GetDlgItemText(id).toStdString()));
}
