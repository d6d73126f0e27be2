#pragma once

#include "TemplateDialog.h"

#include <cstdint>

class CTimEntry;

// Shows an entry's file, VRAM positions, block sizes and depth, and stores the positions
// typed for the pixel block and, for entries with a CLUT, the CLUT block when the user
// confirms with OK.
class CTimInfoDlg : public CTemplateDialog {
public:
    CTimInfoDlg(CTimEntry* pEntry, QWidget* parent);

    CTimEntry* m_pEntry;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SetNumber(int id, unsigned value);
    uint16_t TypedPosition(int id) const;
};
