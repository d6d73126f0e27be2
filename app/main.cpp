#include "KorvexApp.h"
#include "KorvexSession.h"

int main(int argc, char** argv) {
    CKorvexApp app(argc, argv, [] { return std::make_unique<CKorvexSession>(); });
    // A start that failed (the project on the command line did not open) is not a success.
    const int exitCode = app.InitInstance() ? CKorvexApp::exec() : 1;
    return app.ExitInstance(exitCode);
}
