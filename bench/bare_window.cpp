// The yardstick of bench_startup: a bare Qt window with one label. With ORDAVO_QUIT_WHEN_SHOWN
// set it ends as soon as the window has painted, as the client does.
#include <QApplication>
#include <QLabel>

#include "QuitWhenShown.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QuitWhenShown quitWhenShown;
    quitWhenShown.InstallIfAsked(app);
    QLabel label(QStringLiteral("로그인"));
    label.resize(320, 200);
    label.show();
    return app.exec();
}
