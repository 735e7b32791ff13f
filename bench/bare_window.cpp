// The yardstick of bench_startup: a bare Qt window with one label. With ORDAVO_QUIT_WHEN_SHOWN
// set it ends as soon as the window has painted, as the client does.
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

class QuitWhenShown : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QuitWhenShown quitWhenShown;
    if (!qEnvironmentVariableIsEmpty("ORDAVO_QUIT_WHEN_SHOWN")) app.installEventFilter(&quitWhenShown);
    QLabel label(QStringLiteral("로그인"));
    label.resize(320, 200);
    label.show();
    return app.exec();
}
