#include "support/RealDesktop.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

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

// The window manager's check window on the root, and the X server's view of the window (its map
// state, its place), as the X tools print them.
QString DesktopState(QWidget* win) {
    QString state;
    const QList<QStringList> commands{
        {QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
        {QStringLiteral("xwininfo"), QStringLiteral("-id"), QString::number(win->winId())}};
    for (const QStringList& command : commands) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(command.first(), command.mid(1));
        p.waitForFinished(5000);
        state += command.join(QLatin1Char(' ')) + QStringLiteral(":\n") +
                 QString::fromLocal8Bit(p.readAll()).trimmed() + QLatin1Char('\n');
    }
    return state;
}

}  // namespace

bool Activate(QWidget* w) {
    QWidget* win = w->window();
    win->show();
    win->raise();
    if (!QTest::qWaitForWindowExposed(win, 20000)) {
        // Seen once in a whole run on a busy machine. What the desktop says of the window manager
        // and of the window goes to the test's output, to tell the next time why.
        qWarning("desk::Activate: the window was not shown within 20 s\n%s",
                 qPrintable(DesktopState(win)));
        return false;
    }
    // A window the window manager activated as it was shown needs no request.
    if (win->isActiveWindow()) return true;
    // A machine busy with other test desktops may take seconds to hand the window the focus, and
    // a window manager that has just started may let an early request go: it is asked again.
    // Where the window manager does not hand it over, the window takes the input focus from the X
    // server itself, as a click into it would give it.
    const QString id = QString::number(win->winId());
    for (int attempt = 0; attempt < 4; ++attempt) {
        Xdo({attempt % 2 ? QStringLiteral("windowfocus") : QStringLiteral("windowactivate"), id});
        win->activateWindow();
        if (QTest::qWaitForWindowActive(win, 5000)) return true;
    }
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
