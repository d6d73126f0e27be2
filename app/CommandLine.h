#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What korvex was started with: -h/--help, -v/--version, and the project to open.
struct CCommandLine {
    bool help = false;
    bool version = false;
    QString project; // empty: start with a new project
    QString error;   // why the arguments are not usable; empty when they are
};

// Reads `arguments` (the program's name first). Options Qt handles itself must be gone
// already, as they are from QApplication::arguments(): any other option is an error.
CCommandLine ParseCommandLine(const QStringList& arguments);

// Answers --help and --version on standard output before the GUI starts, so that they open no
// window and need no display; the exit code when one of them was given. Other options are
// looked at later, once Qt has taken its own.
std::optional<int> AnswerHelpOrVersion(int& argc, char** argv);
