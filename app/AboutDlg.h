#pragma once

#include <QDialog>

// The About box: the icon, the version line and the authorship notice, laid out from
// dialog template IDD_ABOUTBOX.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
