#pragma once

#include "DialogTemplate.h"

// IDD_PALETTE: the palette editor.
extern const CDialogTemplate g_paletteTemplate;
// IDD_TIMINFO: the TIM information dialog.
extern const CDialogTemplate g_timInfoTemplate;
