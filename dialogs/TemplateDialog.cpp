/*
 * Builds a Qt dialog from a table of items and lets derived dialogs reach the widgets by id. The
 * constructor sets the font before anything is measured, because the dialog units that size the
 * window and place the items come from it. CreateItem files each widget under its id, and the text
 * and check helpers look it up there, doing nothing or returning an empty or false result when no
 * fitting widget is found. OnInitDialog waits for the first showing, since a virtual call from
 * this constructor would not reach a derived class's override.
 */
#include "TemplateDialog.h"

#include "DialogUnits.h"
#include "PlainRadioButton.h"
#include "SunkenFrame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CTemplateDialog::CTemplateDialog(const CDialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_template(dialogTemplate) {
    QFont dialogFont = font();
    dialogFont.setPointSize(dialogTemplate.pointSize);
    setFont(dialogFont);
    setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const CDialogUnits units(dialogFont);
    setFixedSize(units.ToPixelsX(dialogTemplate.cx), units.ToPixelsY(dialogTemplate.cy));

    // Qt's focus chain follows the order of creation, which makes the template's order
    // the tab order.
    for (const CDialogItem& item : dialogTemplate.items)
        CreateItem(item, units);
}

// Each kind must set widget in the switch, as the shared code after it uses the pointer for
// position, focus and visibility.
void CTemplateDialog::CreateItem(const CDialogItem& item, const CDialogUnits& units) {
    const QString text = QString::fromUtf8(item.text);
    QWidget* widget = nullptr;
    bool takesInput = true;
    switch (item.kind) {
    case CtlKind::GroupBox:
        widget = new QGroupBox(text, this);
        takesInput = false;
        break;
    case CtlKind::Text: {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        widget = label;
        takesInput = false;
        break;
    }
    case CtlKind::Frame:
        widget = new CSunkenFrame((item.style & CTL_NOTIFY) != 0, this);
        takesInput = false;
        break;
    case CtlKind::Edit: {
        auto* edit = new QLineEdit(text, this);
        if (item.style & CTL_READONLY) {
            edit->setReadOnly(true);
            // The dialog's face colour behind the text, as desktop read-only fields have, so
            // that a field for reading does not pass for one that takes typing.
            QPalette colours = edit->palette();
            // Each colour group has its own window colour, so all three are copied to keep the
            // field matching the dialog when it is inactive or disabled too.
            for (const QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                colours.setColor(group, QPalette::Base, colours.color(group, QPalette::Window));
            edit->setPalette(colours);
        }
        widget = edit;
        break;
    }
    case CtlKind::PushButton:
    case CtlKind::DefPushButton: {
        auto* button = new QPushButton(text, this);
        button->setDefault(item.kind == CtlKind::DefPushButton);
        // Only these two ids close the dialog by themselves; a button with another id does nothing
        // until a derived class connects it.
        if (item.id == IDOK)
            connect(button, &QPushButton::clicked, this, &CTemplateDialog::accept);
        else if (item.id == IDCANCEL)
            connect(button, &QPushButton::clicked, this, &CTemplateDialog::reject);
        widget = button;
        break;
    }
    case CtlKind::AutoCheckBox:
        widget = new QCheckBox(text, this);
        break;
    case CtlKind::RadioButton:
        widget = new CPlainRadioButton(text, this);
        break;
    }

    widget->setGeometry(units.ToPixels(item.x, item.y, item.cx, item.cy));
    if (!takesInput)
        widget->setFocusPolicy(Qt::NoFocus);
    else if (item.style & CTL_TABSTOP)
        widget->setFocusPolicy(Qt::StrongFocus);
    else
        widget->setFocusPolicy(Qt::ClickFocus);
    if (item.style & CTL_HIDDEN)
        widget->hide();
    // Items with IDC_STATIC cannot be looked up later. Other ids should be unique within a
    // template, as a repeated one replaces the earlier widget in the map.
    if (item.id != IDC_STATIC)
        m_items[item.id] = widget;
}

int CTemplateDialog::DoModal() {
    return exec();
}

// exec and show both come through here, so the controls are set up before the window appears. The
// flag is set before OnInitDialog, which therefore runs once even if it causes another showing
// itself. When it returns false, the focus stays where it put it.
void CTemplateDialog::setVisible(bool visible) {
    if (visible && !m_initialised) {
        m_initialised = true;
        if (OnInitDialog())
            FocusFirstTabStop();
    }
    QDialog::setVisible(visible);
}

void CTemplateDialog::FocusFirstTabStop() {
    for (const CDialogItem& item : m_template.items) {
        QWidget* widget = GetDlgItem(item.id);
        // Uses isHidden and not isVisible: the dialog is not on screen yet, so isVisible would be
        // false for every child.
        if (widget && (item.style & CTL_TABSTOP) && widget->isEnabled() && !widget->isHidden()) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QWidget* CTemplateDialog::GetDlgItem(int id) const {
    const auto found = m_items.find(id);
    return found == m_items.end() ? nullptr : found->second;
}

QAbstractButton* CTemplateDialog::Button(int id) const {
    return qobject_cast<QAbstractButton*>(GetDlgItem(id));
}

// Ids of other widgets, such as a group box or a frame, are ignored, as is an unknown id, because
// qobject_cast gives null for a null pointer.
void CTemplateDialog::SetDlgItemText(int id, const QString& text) {
    QWidget* widget = GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
}

QString CTemplateDialog::GetDlgItemText(int id) const {
    const QWidget* widget = GetDlgItem(id);
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

// Checking a radio button does not clear the others, since CPlainRadioButton turns off
// auto-exclusion; the caller must uncheck them.
void CTemplateDialog::CheckDlgButton(int id, bool checked) {
    if (QAbstractButton* button = Button(id))
        button->setChecked(checked);
}

bool CTemplateDialog::IsDlgButtonChecked(int id) const {
    const QAbstractButton* button = Button(id);
    return button && button->isChecked();
}
