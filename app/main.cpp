#include "KorvexApp.h"
#include "PlaceholderSession.h"

int main(int argc, char** argv) {
    CKorvexApp app(argc, argv, [] { return std::make_unique<CPlaceholderSession>(); });
    const int exitCode = app.InitInstance() ? CKorvexApp::exec() : 0;
    return app.ExitInstance(exitCode);
}
