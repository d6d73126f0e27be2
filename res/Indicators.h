#pragma once

#include "ResourceIds.h"

// The status bar's panes, left to right: the stretching message pane, then the key
// indicators, kana first.
constexpr unsigned s_indicators[] = {
    ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
};
