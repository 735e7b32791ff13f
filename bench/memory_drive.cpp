// Drives the client program itself (bin/ordavo, loaded into it with LD_PRELOAD by bench_memory)
// through a run a user makes: signs in on the sign-in window, waits for the order window, opens
// every other window once (shown, painted, closed again as the user closes it) and writes the
// process's memory to the file ORDAVO_DRIVE_REPORT names (and, where ORDAVO_DRIVE_SMAPS names a
// file, a copy of its /proc/self/smaps there, and where ORDAVO_DRIVE_SMAPS_STEPS names a folder, a
// copy after each step in it; with ORDAVO_DRIVE_TRACE set, the memory and the heap after each
// step, and at the end the allocator's arenas and the windows still loaded (with the size of the
// screen buffer each keeps) on stderr; with ORDAVO_DRIVE_ONLY set, only the
// windows it names; with ORDAVO_DRIVE_EXIT set, a normal exit for a heap profiler wrapping the
// run). Without ORDAVO_DRIVE_REPORT it does nothing.
// The program exports the symbols this library calls (it links with a list of them), so the
// calls below reach the program's own code and state; this library links none of it.
#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "select/SelectionWindow.h"
#include "shell/EveryWindow.h"

namespace {

QByteArray gReport;       // the file the figures go to
bool gDriving = false;    // the drive has started
QStringList gBoxes;       // boxes the program showed during the drive (each answered by Enter)

// Runs the event loop for ms milliseconds.
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until ready() holds or ms milliseconds have passed.
template <class F>
bool WaitFor(F ready, int ms) {
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        if (t.elapsed() > ms) return false;
        Wait(20);
    }
    return true;
}

// One "Name: value kB" line of a /proc file, in MiB.
double ProcField(const char* file, const char* field) {
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == QByteArray(field) + ':') return parts[1].toDouble() / 1024;
    }
    return 0;
}

// The heap as the allocator sees it, in MiB: in use, free inside it, the free part at its top,
// and the blocks mapped on their own.
QString HeapNow() {
#if defined(__GLIBC__)
    const struct mallinfo2 m = mallinfo2();
    return QStringLiteral(" | heap in use %1 free %2 top %3 mapped %4")
        .arg(m.uordblks / 1048576.0, 0, 'f', 2)
        .arg(m.fordblks / 1048576.0, 0, 'f', 2)
        .arg(m.keepcost / 1048576.0, 0, 'f', 2)
        .arg(m.hblkhd / 1048576.0, 0, 'f', 2);
#else
    return QString();
#endif
}

// Resident, proportional and private memory of the process now, in MiB.
QString MemoryNow() {
    const double priv = ProcField("/proc/self/smaps_rollup", "Private_Clean") +
                        ProcField("/proc/self/smaps_rollup", "Private_Dirty");
    return QStringLiteral("%1 %2 %3")
        .arg(ProcField("/proc/self/status", "VmRSS"), 0, 'f', 1)
        .arg(ProcField("/proc/self/smaps_rollup", "Pss"), 0, 'f', 1)
        .arg(priv, 0, 'f', 1);
}

// A modal box the program shows while no person is there is answered with Enter (its default
// button) and noted: the drive should meet none.
void AnswerBoxes() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    QString text = w->windowTitle();
    for (QLabel* l : w->findChildren<QLabel*>())
        if (!l->text().isEmpty()) text += QStringLiteral(" | ") + l->text();
    gBoxes << text;
    std::fprintf(stderr, "box: %s\n", qPrintable(text));
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

bool gTrace = false;  // ORDAVO_DRIVE_TRACE: the memory after each step on stderr
QByteArray gSmaps;    // where a copy of /proc/self/smaps goes at the end, if anywhere
QByteArray gSmapsSteps;  // a folder for a copy of /proc/self/smaps after each step, if any
int gStep = 0;
bool gNormalExit = false;

// With ORDAVO_DRIVE_SMAPS_STEPS naming a folder, a copy of /proc/self/smaps there as NN-step.
void StepSmaps(const QString& step) {
    if (gSmapsSteps.isEmpty()) return;
    QFile in(QStringLiteral("/proc/self/smaps"));
    QFile out(QStringLiteral("%1/%2-%3")
                  .arg(QString::fromLocal8Bit(gSmapsSteps))
                  .arg(gStep++, 2, 10, QLatin1Char('0'))
                  .arg(QString(step).replace(QLatin1Char(' '), QLatin1Char('-'))));
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(in.readAll());
}

void Finish(const QString& result) {
    if (!gSmaps.isEmpty()) {
        QFile in(QStringLiteral("/proc/self/smaps")), out(QString::fromLocal8Bit(gSmaps));
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(in.readAll());
    }
    QFile f(QString::fromLocal8Bit(gReport));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(result.toUtf8() + '\n');
    f.close();
    // The figures are taken; the end of the run is no part of them.
    std::fflush(nullptr);
    // A heap profiler wrapping the run writes its data at a normal exit (ORDAVO_DRIVE_EXIT set).
    if (gNormalExit) std::exit(0);
    _exit(result.startsWith(QLatin1String("failed")) ? 1 : 0);
}

void Drive() {
    if (gDriving) return;
    gDriving = true;
    auto* boxTimer = new QTimer(qApp);
    QObject::connect(boxTimer, &QTimer::timeout, &AnswerBoxes);
    boxTimer->start(100);

    // The sign-in window as the program shows it.
    shell::FrmLogin* login = nullptr;
    if (!WaitFor(
            [&] {
                login = qobject_cast<shell::FrmLogin*>(shell::FindForm(QStringLiteral("FrmLogin")));
                return login && login->isVisible();
            },
            20000))
        Finish(QStringLiteral("failed: no sign-in window"));
    // The member id is looked up when the focus leaves its box, which needs the window active.
    login->activateWindow();
    WaitFor([&] { return login->isActiveWindow(); }, 5000);
    Wait(100);
    const QString firstShown = MemoryNow();
    StepSmaps(QStringLiteral("sign-in window"));
    login->txtMembID()->setFocus(Qt::TabFocusReason);
    login->txtMembID()->setText(QStringLiteral("hanbit"));
    login->txtUserID()->setFocus(Qt::TabFocusReason);  // the member lookup
    login->txtUserID()->setText(QStringLiteral("KANA"));
    login->txtPWD()->setText(QStringLiteral("1234"));
    // Signed in from the event loop, as a key press or a click signs in: the window deletes
    // itself once it has closed, when the loop that ran the sign-in gets control back; called
    // from here it would wait for the end of this drive.
    QTimer::singleShot(0, login, [login] { login->Login(); });
    order::FrmMain* m = nullptr;
    if (!WaitFor(
            [&] {
                m = qobject_cast<order::FrmMain*>(shell::FindForm(QStringLiteral("FrmMain")));
                return m && m->isVisible();
            },
            20000))
        Finish(QStringLiteral("failed: no order window"));
    Wait(300);
    const QString signedIn = MemoryNow();
    StepSmaps(QStringLiteral("signed in"));
    if (gTrace)
        std::fprintf(stderr, "sign-in window: %s\nsigned in: %s%s\n", qPrintable(firstShown),
                     qPrintable(signedIn), qPrintable(HeapNow()));

    // The sign-in window last: closing it ends the session the other windows read through.
    QStringList names = testing::WindowNames();
    names.move(names.indexOf(QStringLiteral("sign-in")), names.size() - 1);
    // ORDAVO_DRIVE_ONLY: the windows to open, separated by commas (set but empty: none), to see
    // what one window leaves behind.
    if (qEnvironmentVariableIsSet("ORDAVO_DRIVE_ONLY")) {
        const QStringList only =
            qEnvironmentVariable("ORDAVO_DRIVE_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
        names.removeIf([&](const QString& n) { return !only.contains(n); });
    }
    for (const QString& name : names) {
        // The product window as a product search shows it: the program builds it once, hides it
        // when the search is done and keeps it for the next search.
        if (name == QLatin1String("product window")) {
            std::unique_ptr<selection::SelectionWindow> search =
                selection::LoadSelectionWindow(selection::kFrmProdSel);
            search->FindRecords(QString(), QString());
            QPointer<QWidget> w = search->Form();
            if (!w) Finish(QStringLiteral("failed: %1 did not open").arg(name));
            w->show();
            Wait(60);
            w->close();
            search.reset();
            if (gTrace)
                std::fprintf(stderr, "after %s: %s%s\n", qPrintable(name), qPrintable(MemoryNow()),
                             qPrintable(HeapNow()));
            StepSmaps(name);
            continue;
        }
        QPointer<QWidget> w = testing::OpenWindow(m, name);
        if (!w) Finish(QStringLiteral("failed: %1 did not open").arg(name));
        // Windows the program keeps in its list of loaded forms close themselves as the user
        // closes them; the dialogs made here are released by their maker after they close, as
        // the program's own callers do.
        static const QStringList programOwned = {"ledger", "orders by date", "remaining orders", "safe stock",
                                                 "order detail"};
        w->show();
        Wait(60);
        if (w) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (w && !programOwned.contains(name)) delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (gTrace)
            std::fprintf(stderr, "after %s: %s%s\n", qPrintable(name), qPrintable(MemoryNow()),
                         qPrintable(HeapNow()));
        StepSmaps(name);
    }
    Wait(300);
    if (gTrace) {
        std::fprintf(stderr, "at the end: %s%s\n", qPrintable(MemoryNow()), qPrintable(HeapNow()));
#if defined(__GLIBC__)
        malloc_info(0, stderr);  // each arena's free blocks by size
#endif
    }
    if (gTrace)
        for (QWidget* w : QApplication::topLevelWidgets())
            std::fprintf(stderr, "window left: %s %s%s%s\n", w->metaObject()->className(), qPrintable(w->objectName()),
                         w->isVisible() ? " (shown)" : "",
                         w->backingStore() ? qPrintable(QStringLiteral(", screen buffer %1x%2")
                                                            .arg(w->backingStore()->size().width())
                                                            .arg(w->backingStore()->size().height()))
                                           : "");
    Finish(firstShown + QLatin1Char(' ') + signedIn + QLatin1Char(' ') + MemoryNow() +
           QStringLiteral(" %1").arg(gBoxes.size()));
}

void Start() {
    gReport = qgetenv("ORDAVO_DRIVE_REPORT");
    if (gReport.isEmpty()) return;
    gSmaps = qgetenv("ORDAVO_DRIVE_SMAPS");
    gSmapsSteps = qgetenv("ORDAVO_DRIVE_SMAPS_STEPS");
    gTrace = !qEnvironmentVariableIsEmpty("ORDAVO_DRIVE_TRACE");
    gNormalExit = !qEnvironmentVariableIsEmpty("ORDAVO_DRIVE_EXIT");
    // The programs the client starts (the web post-code run) are not driven.
    unsetenv("LD_PRELOAD");
    unsetenv("ORDAVO_DRIVE_REPORT");
    unsetenv("ORDAVO_DRIVE_SMAPS");
    unsetenv("ORDAVO_DRIVE_SMAPS_STEPS");
    QTimer::singleShot(0, &Drive);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
