/*
 * Reads the program's arguments into a CCommandLine and prints the answers to help and version.
 * Describe sets up the options for both the parsing and the help text, so the two cannot drift
 * apart. AnswerHelpOrVersion parses the raw argv for itself, before Qt has removed its own options
 * from it.
 */
#include "CommandLine.h"

#include "ResourceIds.h"
#include "StringTable.h"
#include "Version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

// Words after a single dash are whole options, as Qt's own (-platform, -style) are.
void Describe(QCommandLineParser& parser) {
    parser.setApplicationDescription("Korvex lays out PlayStation graphics in video memory.");
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({{"h", "help"}, "Print this help and exit."});
    parser.addOption({{"v", "version"}, "Print the version and exit."});
    parser.addPositionalArgument("project", "Project file (.kpj) to open; without it, a new project.",
                                 "[project]");
}

} // namespace

CCommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    Describe(parser);
    CCommandLine result;
    // parse() only reports a bad option, where process() would print and exit. The options it does
    // know are still set, so help is found even beside an unknown one.
    if (!parser.parse(arguments))
        result.error = parser.errorText();
    result.help = parser.isSet("help");
    result.version = parser.isSet("version");
    const QStringList projects = parser.positionalArguments();
    if (!projects.isEmpty())
        result.project = projects.front();
    // The parser's own message comes first; with two names the first is still stored beside the
    // error.
    if (result.error.isEmpty() && projects.size() > 1)
        result.error = "Only one project can be opened";
    return result;
}

std::optional<int> AnswerHelpOrVersion(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CCommandLine commandLine = ParseCommandLine(arguments);
    // An error is passed over here, since Qt's own options are unknown to this parser.
    if (!commandLine.help && !commandLine.version)
        return std::nullopt;
    // Without a display: an application object only names the program in the usage line.
    const QCoreApplication names(argc, argv);
    QString text;
    if (commandLine.help) {
        QCommandLineParser parser;
        Describe(parser);
        text = parser.helpText();
    } else {
        text = QString::fromUtf8(LoadString(AFX_IDS_APP_TITLE)) + " " +
               QString::fromStdString(VersionText()) + "\n";
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    // Zero is an answer too: a caller must test whether a value is there, not the value.
    return 0;
}
