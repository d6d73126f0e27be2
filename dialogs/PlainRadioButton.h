#pragma once

#include <QRadioButton>

// A radio button that only shows a state: clicking it, or Space on it, reports the click
// but leaves the check where the program put it.
class CPlainRadioButton : public QRadioButton {
public:
    CPlainRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {}
};
