/*
 * Holds the About box's texts and layout as one compile-time constant; the returned reference
 * stays valid throughout.
 */
#include "AboutBox.h"

const CAboutBoxTemplate& AboutBoxTemplate() {
    static constexpr CAboutBoxTemplate about{
        "Korvex",
        217,
        55,
        9,
        {"", 11, 17, 20, 20},
        {"Korvex Version Alpha-4.1", 40, 10, 119, 8},
        {"Written by the Korvex developers", 40, 25, 119, 8},
        {"OK", 178, 7, 32, 14},
    };
    return about;
}
