#include "QtMessageBox.h"

#include "DialogOwner.h"
#include "ResourceIds.h"
#include "StringTable.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon BoxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        break;
    }
    return QMessageBox::Warning;
}

int ResultOf(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Ok:
        return IDOK;
    default:
        return IDCANCEL;
    }
}

} // namespace

int CQtMessageBox::Show(unsigned, const std::string& text, MsgIcon icon, MsgButtons buttons,
                        const CFileFailure*) {
    const QString title = QString::fromUtf8(LoadString(AFX_IDS_APP_TITLE));
    QMessageBox box(BoxIcon(icon), title, QString::fromStdString(text), QMessageBox::NoButton, DialogOwner());
    // Texts name files, and a file name such as "a<b>.tim" must not be taken for markup.
    box.setTextFormat(Qt::PlainText);
    if (buttons == MsgButtons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons == MsgButtons::YesNo) {
        // Only a question about replacing a file has these; keeping it is the safe answer.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    return ResultOf(box.exec());
}
