#include "AboutDlg.h"

#include "AboutBox.h"
#include "AppIcon.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

// An icon control shows the large icon.
constexpr int kLargeIconSize = 32;

// Converts dialog units to pixels with the dialog font's metrics.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        m_charWidth = metrics.averageCharWidth();
        m_charHeight = metrics.height();
    }
    int X(int units) const { return units * m_charWidth / 4; }
    int Y(int units) const { return units * m_charHeight / 8; }
    QRect Rect(const CAboutBoxTemplate::CItem& item) const {
        return QRect(X(item.x), Y(item.y), X(item.width), Y(item.height));
    }

private:
    int m_charWidth;
    int m_charHeight;
};

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    const CAboutBoxTemplate& about = AboutBoxTemplate();
    QFont font = QApplication::font();
    font.setPointSize(about.fontPoints);
    setFont(font);
    const CDialogUnits units(font);

    setWindowTitle(Text(about.caption));
    setFixedSize(units.X(about.width), units.Y(about.height));

    // Like an icon control, the picture takes the icon's own size at its place.
    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    const QPixmap picture = AppIcon().pixmap(kLargeIconSize);
    icon->setPixmap(picture);
    icon->setGeometry(QRect(units.Rect(about.icon).topLeft(), picture.deviceIndependentSize().toSize()));

    for (const CAboutBoxTemplate::CItem* item : {&about.version, &about.notice}) {
        auto* label = new QLabel(Text(item->text), this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(units.Rect(*item));
    }

    auto* ok = new QPushButton(Text(about.okButton.text), this);
    ok->setGeometry(units.Rect(about.okButton));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
