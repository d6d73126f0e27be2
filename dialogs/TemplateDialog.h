#pragma once

#include "DialogTemplate.h"
#include "MessageBox.h"

#include <QDialog>
#include <QString>

#include <map>

class CDialogUnits;
class QAbstractButton;

// A modal dialog built from a dialog template: fixed size, every control at its absolute
// place, the template's order as the tab order. Derived dialogs fill their controls in
// OnInitDialog, which runs once, just before the dialog first shows.
class CTemplateDialog : public QDialog {
public:
    CTemplateDialog(const CDialogTemplate& dialogTemplate, QWidget* parent);

    // Runs the dialog modally: IDOK or IDCANCEL (Escape and the close box give IDCANCEL).
    int DoModal();

    QWidget* GetDlgItem(int id) const;
    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;
    void CheckDlgButton(int id, bool checked);
    bool IsDlgButtonChecked(int id) const;

    void setVisible(bool visible) override;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    // True lets the dialog put the focus in the first enabled tab stop.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { done(IDOK); }
    virtual void OnCancel() { done(IDCANCEL); }

    QAbstractButton* Button(int id) const;

private:
    void CreateItem(const CDialogItem& item, const CDialogUnits& units);
    void FocusFirstTabStop();

    const CDialogTemplate& m_template;
    std::map<int, QWidget*> m_items;
    bool m_initialised = false;
};
