#include "KorvexApp.h"
#include "KorvexSession.h"

int main(int argc, char** argv) {
    CKorvexApp app(argc, argv, [] { return std::make_unique<CKorvexSession>(); });
    const int exitCode = app.InitInstance() ? CKorvexApp::exec() : 0;
    return app.ExitInstance(exitCode);
}
