#pragma once
// For start-up timing (bench/bench_startup): with ORDAVO_QUIT_WHEN_SHOWN set, a program that
// installs this filter on its application ends as soon as its first window has painted, so that a
// whole run measures the way to that window. The client and the bare window of the bench share it,
// so both stop at the same point.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

class QuitWhenShown : public QObject {
  public:
    // Installs the filter when the environment asks for it.
    void InstallIfAsked(QApplication& app) {
        if (!qEnvironmentVariableIsEmpty("ORDAVO_QUIT_WHEN_SHOWN")) app.installEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};
