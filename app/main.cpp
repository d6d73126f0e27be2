#include "CommandLine.h"
#include "KorvexApp.h"
#include "KorvexSession.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (const std::optional<int> answered = AnswerHelpOrVersion(argc, argv))
        return *answered;
    CKorvexApp app(argc, argv, [] { return std::make_unique<CKorvexSession>(); });
    // Qt has taken its own options out of the arguments by now.
    QString error = ParseCommandLine(CKorvexApp::arguments()).error;
    if (!error.isEmpty()) {
        if (error.endsWith('.'))
            error.chop(1);
        std::fprintf(stderr, "korvex: %s (see 'korvex --help')\n", error.toLocal8Bit().constData());
        return 2;
    }
    // A start that failed (the project on the command line did not open) is not a success.
    const int exitCode = app.InitInstance() ? CKorvexApp::exec() : 1;
    return app.ExitInstance(exitCode);
}
