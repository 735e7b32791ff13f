#include "support/RealDesktop.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "grid/SpreadGrid.h"

namespace testsupport::desk {

bool Available() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

bool HangulInputMethod() {
    return Available() && qEnvironmentVariable("QT_IM_MODULE") == QLatin1String("ibus") &&
           !qEnvironmentVariableIsEmpty("IBUS_ADDRESS");
}

void Settle(int ms) {
    // A round trip to the X server first, so that what xdotool sent has been queued to the program.
    QApplication::sync();
    QTest::qWait(ms);
}

bool Xdo(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000)) return false;
    // The program handles its events while xdotool runs: a key press may open a box that a later
    // key of the same call answers.
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(10);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    Settle();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {

QString Output(const QStringList& command) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAll()).trimmed();
}

// What the X server says of the window (its map state, its place), whether the window manager has
// taken it (set its WM_STATE), and which window the window manager has as the active one.
struct XView {
    bool managed = false;
    QString text;
};

XView ViewOf(QWidget* win) {
    const QString id = QString::number(win->winId());
    XView v;
    const QString info = Output({QStringLiteral("xwininfo"), QStringLiteral("-id"), id});
    const QString wmState = Output({QStringLiteral("xprop"), QStringLiteral("-id"), id, QStringLiteral("WM_STATE")});
    const QString active = Output({QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    v.managed = wmState.contains(QLatin1String("window state:"));
    v.text = info + QLatin1Char('\n') + wmState + QLatin1Char('\n') + active;
    return v;
}

}  // namespace

bool Activate(QWidget* w, int limitMs) {
    QWidget* win = w->window();
    win->show();
    win->raise();
    // Qt maps a window whose native window it made visible; one it did not (hidden again, or kept
    // off the screen) will not come however long the kit waits.
    if (!win->windowHandle() || !win->windowHandle()->isVisible()) {
        qWarning("desk::Activate: the program never showed the window (Qt made no visible native window "
                 "for it, so none was asked of the X server)");
        return false;
    }
    QDeadlineTimer deadline(limitMs);
    const int seconds = limitMs / 1000;
    if (!QTest::qWaitForWindowExposed(win, int(qMax<qint64>(deadline.remainingTime(), 0)))) {
        // The program asked for the window; the desktop had not shown it yet: the window manager
        // had not taken it (a busy machine, or a window manager stopped), or it had and the
        // program had not yet had the X server's expose.
        const XView v = ViewOf(win);
        if (!v.managed)
            qWarning("desk::Activate: the window manager had not put the window on the screen within %d s "
                     "(the program asked for it)\n%s",
                     seconds, qPrintable(v.text));
        else
            qWarning("desk::Activate: the window was on the screen but the program had no expose of it within "
                     "%d s\n%s",
                     seconds, qPrintable(v.text));
        return false;
    }
    // A window the window manager activated as it was shown needs no request.
    if (win->isActiveWindow()) return true;
    // The window manager may take seconds to hand the window the focus, and one that has just
    // started may let an early request go: it is asked again. Where it does not hand it over,
    // the window takes the input focus from the X server itself, as a click into it would give it.
    const QString id = QString::number(win->winId());
    for (int attempt = 0; !deadline.hasExpired(); ++attempt) {
        Xdo({attempt % 2 ? QStringLiteral("windowfocus") : QStringLiteral("windowactivate"), id});
        win->activateWindow();
        if (QTest::qWaitForWindowActive(win, int(qBound<qint64>(0LL, deadline.remainingTime(), 5000LL)))) return true;
    }
    qWarning("desk::Activate: the window was shown but not made active within %d s\n%s", seconds,
             qPrintable(ViewOf(win).text));
    return false;
}

bool Keys(const QStringList& keys) {
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    args += keys;
    return Xdo(args);
}

bool Type(const QString& text) {
    return Xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
}

bool Click(QWidget* w, QPoint at, int count) {
    if (at == QPoint(-1, -1)) at = w->rect().center();
    const QPoint g = w->mapToGlobal(at);
    // xdotool's synchronous move waits for the pointer to move, which it never does when it is
    // there already (a second click on the same spot).
    if (QCursor::pos() != g &&
        !Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y())}))
        return false;
    return Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
                QStringLiteral("80"), QStringLiteral("1")});
}

bool ClickCell(grid::SpreadGrid* g, int col, int row, int count) {
    const QModelIndex cell = g->model()->index(row - 1, col - 1);
    g->scrollTo(cell);
    return Click(g->viewport(), g->visualRect(cell).center(), count);
}

bool ClickCellTwice(grid::SpreadGrid* g, int col, int row) {
    if (!ClickCell(g, col, row)) return false;
    Settle(QApplication::doubleClickInterval() + 100);
    return ClickCell(g, col, row);
}

}  // namespace testsupport::desk
