// Sanitizer builds: a leak in the program's own code that Qt WebEngine calls (a script result's
// callback) is reported, although every frame below the callback is the engine's: only blocks the
// engine's library allocates itself are its own leaks (tests/EngineLeaks.cmake).
#include <QApplication>
#include <QTimer>
#include <QWebEnginePage>

#include <cstdio>

namespace {
// Where the callback's block would be kept; it forgets it, so that the block is lost.
char* volatile gKept = nullptr;
}

int main(int argc, char** argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEnginePage page;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &app, [&page, &app](bool) {
        page.runJavaScript(QStringLiteral("6 * 7"), [&app](const QVariant& v) {
            gKept = new char[77];
            std::snprintf(gKept, 77, "%d", v.toInt());
            std::printf("script answered %s\n", gKept);
            gKept = nullptr;
            app.quit();
        });
    });
    QTimer::singleShot(60000, &app, [&app] { app.exit(3); });
    page.setHtml(QStringLiteral("<p>page</p>"));
    return app.exec();
}
