// Takes the README's picture of the main window: the program opens a project as it would
// from the command line, selects its first entry, and the window is grabbed into a PNG.
// Usage: korvex_screenshot PROJECT.kpj OUT.png
#include "KorvexApp.h"
#include "KorvexSession.h"
#include "MainFrame.h"
#include "ResourceIds.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROJECT.kpj OUT.png\n", argv[0]);
        return 2;
    }
    // A first start on a screen with room for the window's preferred size.
    QTemporaryDir scratch;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QFile screens(scratch.filePath("screens.json"));
        if (!screens.open(QIODevice::WriteOnly) ||
            screens.write(
                R"({"screens": [{"name": "shot", "x": 0, "y": 0, "width": 1600, "height": 1200}]})") < 0) {
            std::fprintf(stderr, "%s: could not be written\n", qPrintable(screens.fileName()));
            return 1;
        }
        screens.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toLocal8Bit());
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();

    int appArgc = 2;
    char* appArgv[] = {argv[0], argv[1], nullptr};
    CKorvexSession* session = nullptr;
    CKorvexApp app(appArgc, appArgv, [&session] {
        auto made = std::make_unique<CKorvexSession>();
        session = made.get();
        return made;
    });
    // The picture must not depend on, or change, the user's own settings.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    if (!app.InitInstance()) {
        std::fprintf(stderr, "%s: the project did not open\n", argv[1]);
        return 1;
    }
    app.MainFrame()->ExecuteCommand(ID_VIEW_ZOOM_1);
    CKorvexDoc& doc = session->Document();
    if (!doc.Entries().empty()) {
        doc.AddToSelection(&doc.Entries().front());
        doc.UpdateAllViews(nullptr, HINT_REFRESH);
    }
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    app.MainFrame()->UpdateCommandUI();
    if (!app.MainFrame()->grab().save(output)) {
        std::fprintf(stderr, "%s: could not be written\n", argv[2]);
        return 1;
    }
    return 0;
}
