#pragma once

#include <QFont>
#include <QRect>

// Dialog units of a font: a quarter of its average character width across, an eighth of
// its height down, so that a dialog keeps its proportions whatever font the system gives.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }
    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;

private:
    int m_baseX;
    int m_baseY;
};
