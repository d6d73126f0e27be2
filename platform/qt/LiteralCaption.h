#pragma once

#include <QString>

#include <string>

// A window caption that shows `text` as written. Qt reads "[*]" in a caption as the place of
// its modified mark and leaves it out; doubled, it shows as written (paths may hold it).
inline QString LiteralCaption(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}
