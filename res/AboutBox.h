#pragma once

#include <string_view>

// Dialog IDD_ABOUTBOX. Positions and sizes are dialog units: a quarter of the dialog
// font's average character width across, an eighth of its height down.
struct CAboutBoxTemplate {
    struct CItem {
        std::string_view text;
        int x, y, width, height;
    };
    std::string_view caption;
    int width, height;
    int fontPoints;
    CItem icon; // shows icon IDR_MAINFRAME; no text
    CItem version;
    CItem notice;
    CItem okButton; // the default button, IDOK
};

const CAboutBoxTemplate& AboutBoxTemplate();
