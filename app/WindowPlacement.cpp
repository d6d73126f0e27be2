/*
 * Keeps a window's place in a settings group and brings a rectangle back onto the screens present.
 * Loading and saving share the same keys, so a key renamed in one must be renamed in the other.
 * LoadWindowPlacement compares nothing with the screens; that is left to FitToScreens.
 */
#include "WindowPlacement.h"

#include <QSettings>

#include <algorithm>

namespace {

constexpr const char* kSection = "Window";

long long Area(const QRect& rect) {
    return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
}

} // namespace

std::optional<CWindowPlacement> LoadWindowPlacement(QSettings& settings) {
    settings.beginGroup(kSection);
    CWindowPlacement placement;
    // A key that is missing or not a number leaves its flag false, and one false flag rejects the
    // whole placement. "Maximized" has no flag: missing, it reads as false.
    bool ok[5] = {};
    placement.normal = QRect(settings.value("X").toInt(&ok[0]), settings.value("Y").toInt(&ok[1]),
                             settings.value("Width").toInt(&ok[2]), settings.value("Height").toInt(&ok[3]));
    placement.listHeight = settings.value("Splitter").toInt(&ok[4]);
    placement.maximized = settings.value("Maximized").toBool();
    settings.endGroup();
    if (std::find(std::begin(ok), std::end(ok), false) != std::end(ok) || placement.normal.isEmpty() ||
        placement.listHeight < 0)
        return std::nullopt;
    return placement;
}

void SaveWindowPlacement(QSettings& settings, const CWindowPlacement& placement) {
    settings.beginGroup(kSection);
    settings.setValue("X", placement.normal.x());
    settings.setValue("Y", placement.normal.y());
    settings.setValue("Width", placement.normal.width());
    settings.setValue("Height", placement.normal.height());
    settings.setValue("Maximized", placement.maximized);
    settings.setValue("Splitter", placement.listHeight);
    settings.endGroup();
}

QRect FitToScreens(QRect rect, const QMargins& frame, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return rect;
    const QRect outer = rect.marginsAdded(frame);
    QRect screen = screens.front();
    long long most = 0;
    for (const QRect& candidate : screens) {
        const long long shared = Area(candidate & outer);
        // Strictly greater, so the earlier screen wins a tie and the first stays when none
        // overlaps.
        if (shared > most) {
            most = shared;
            screen = candidate;
        }
    }
    QRect room = screen.marginsRemoved(frame);
    if (room.isEmpty())
        room = screen;
    rect.setWidth(std::min(rect.width(), room.width()));
    rect.setHeight(std::min(rect.height(), room.height()));
    // The size was cut to the room first, so the upper bound cannot fall below the lower, which
    // std::clamp requires. QRect::right() is left + width - 1, hence the + 1: a room 0 to 1919 and
    // a width of 800 allow 0 to 1120.
    rect.moveLeft(std::clamp(rect.left(), room.left(), room.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), room.top(), room.bottom() + 1 - rect.height()));
    return rect;
}
