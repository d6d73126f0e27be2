#include "AboutDlg.h"

#include "AboutBox.h"
#include "AppIcon.h"
#include "DialogUnits.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// An icon control shows the large icon.
constexpr int kLargeIconSize = 32;

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect Rect(const CDialogUnits& units, const CAboutBoxTemplate::CItem& item) {
    return units.ToPixels(item.x, item.y, item.width, item.height);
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

    // Like an icon control, the picture takes the icon's own size at its place.
    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    const QPixmap picture = AppIcon().pixmap(kLargeIconSize);
    icon->setPixmap(picture);
    icon->setGeometry(QRect(Rect(units, about.icon).topLeft(), picture.deviceIndependentSize().toSize()));

    // A line of text is never cut: one the font makes wider than its place in the template
    // takes the room it needs, and the OK button and the box move over by as much.
    QRect okButton = Rect(units, about.okButton);
    const int gap = okButton.left() - Rect(units, about.notice).right();
    int overflow = 0;
    for (const CAboutBoxTemplate::CItem* item : {&about.version, &about.notice}) {
        auto* label = new QLabel(Text(item->text), this);
        label->setTextFormat(Qt::PlainText);
        QRect place = Rect(units, *item);
        place.setWidth(std::max(place.width(), label->sizeHint().width()));
        label->setGeometry(place);
        overflow = std::max(overflow, place.right() + gap - okButton.left());
    }
    okButton.translate(overflow, 0);
    setFixedSize(units.ToPixelsX(about.width) + overflow, units.ToPixelsY(about.height));

    auto* ok = new QPushButton(Text(about.okButton.text), this);
    ok->setGeometry(okButton);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
