#pragma once

#include "TemplateDialog.h"
#include "VramBlock.h"

#include <cstdint>

class CTimEntry;

// Shows an entry's file, VRAM positions, block sizes and depth, and keeps the positions
// typed for the pixel block and, for entries with a CLUT, the CLUT block when the user
// confirms with OK; the document moves the entry there.
class CTimInfoDlg : public CTemplateDialog {
public:
    CTimInfoDlg(const CTimEntry* pEntry, QWidget* parent);

    const CTimEntry* m_pEntry;
    // The entry's place, then what OK took from the fields.
    CEntryPlace m_typed;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SetNumber(int id, unsigned value);
    uint16_t TypedPosition(int id) const;
};
