#include "AppIcon.h"

#include <QDir>

QIcon AppIcon() {
    // Each size is its own drawing: the small ones are kept sharp by hand, so a window manager
    // or a panel asking for 16 or 48 pixels gets that picture rather than a scaled one.
    QIcon icon;
    const QDir pictures(":/icons");
    for (const QString& name : pictures.entryList({"korvex-*.png"}))
        icon.addFile(pictures.filePath(name));
    return icon;
}
