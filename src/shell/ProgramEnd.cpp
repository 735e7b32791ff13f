#include "shell/ProgramEnd.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "db/modMySQL_Func.h"
#include "platform/Composition.h"
#include "platform/Messages.h"

namespace shell {

namespace {

bool g_ending = false;
bool g_retryPending = false;
std::function<void()> g_ended;
int g_signalPipe[2] = {-1, -1};
// The depth of the program's own event loop (1 under exec()): a deeper one is a modal window's or
// a wait of the program's own, whose caller is still on the stack.
int g_loopLevel = 1;
// How soon an end that had to wait (a modal window, a wait of the program's own) is tried again.
constexpr int kRetryMs = 100;

bool IsWindowToClose(const QWidget* w) {
    if (!w->isWindow()) return false;
    const Qt::WindowType t = w->windowType();
    if (t == Qt::Popup || t == Qt::ToolTip || t == Qt::Desktop) return false;
    // Shown windows, and the program's own windows (named) that are loaded but hidden.
    const QString n = w->objectName();
    return w->isVisible() || (!n.isEmpty() && !n.startsWith(QLatin1String("qt_")));
}

bool AnyWindowShown() {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && IsWindowToClose(w)) return true;
    return false;
}

// The shown windows that can hold an edit: the active one first, then the others by name.
QList<QPointer<QWidget>> EditWindows() {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && dynamic_cast<OpenEditWindow*>(w)) found << w;
    QWidget* active = QApplication::activeWindow();
    std::stable_sort(found.begin(), found.end(), [active](const QWidget* a, const QWidget* b) {
        if ((a == active) != (b == active)) return a == active;
        return a->objectName() < b->objectName();
    });
    QList<QPointer<QWidget>> out;
    for (QWidget* w : found) out << w;
    return out;
}

// Closes every window but `except`: windows owned by another window first, then the others. A
// window that would stay (its close refused) is hidden all the same: none outlives the session.
void CloseWindowsExcept(const QWidget* except) {
    QList<QPointer<QWidget>> owned, others;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != except && IsWindowToClose(w)) (w->parentWidget() ? owned : others) << w;
    for (const QPointer<QWidget>& w : owned + others) {
        if (!w) continue;
        const bool named = !w->objectName().isEmpty();
        const bool deletesItself = w->testAttribute(Qt::WA_DeleteOnClose);
        if (!w->close() && w) w->hide();
        // The program's own windows are released as well (their owner's are released with it).
        if (w && named && !deletesItself && !w->parentWidget()) w->deleteLater();
    }
}

void RetryEnd() {
    if (g_retryPending) return;
    g_retryPending = true;
    QTimer::singleShot(kRetryMs, qApp, [] {
        g_retryPending = false;
        AskEnd();
    });
}

// The application's quit event runs the end instead of closing the windows in no set order; the
// event loop ends where the end has closed everything.
class QuitFilter : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != qApp || e->type() != QEvent::Quit) return false;
        AskEnd();
        return true;
    }
};

void OnEndSignal(int) {
    const int saved = errno;
    const char c = 1;
    const ssize_t n = ::write(g_signalPipe[1], &c, 1);
    (void)n;  // a full pipe already holds a request
    errno = saved;
}

}  // namespace

bool StoreOpenEdits() {
    // A syllable still being composed is part of the edit the user sees.
    platform::CommitComposition();
    for (const QPointer<QWidget>& w : EditWindows())
        if (w && !dynamic_cast<OpenEditWindow*>(w.data())->StoreOpenEdit()) return false;
    return true;
}

bool ProgramEnding() { return g_ending; }

bool EndProgram(const EndRequest& request) {
    if (g_ending) return true;
    if (!StoreOpenEdits()) return false;
    if (request.confirm && !request.confirm()) return false;
    g_ending = true;
    CloseWindowsExcept(request.closing);
    if (request.closeOwn) request.closeOwn();
    db::DBClose();
    g_ending = false;
    if (g_ended) g_ended();
    return true;
}

EndNotice* EndRequested() {
    static EndNotice* notice = new EndNotice;
    return notice;
}

void AskEnd() {
    if (g_ending) return;
    // A modal window's own event loop is under way: it closes (as Esc closes it), and the end
    // waits until the code that opened it has gone on. A window that stays because the user chose
    // to stay (its question whether to close without saving answered No) stops the end, as a
    // refused edit does; a question box that cannot be closed waits for its answer.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (!modal->close() && !qobject_cast<QMessageBox*>(modal)) return;
        RetryEnd();
        return;
    }
    if (QThread::currentThread()->loopLevel() > g_loopLevel) {
        emit EndRequested()->requested();
        RetryEnd();
        return;
    }
    EndProgram();
}

bool StoreForSessionEnd(bool mayAsk) {
    std::optional<platform::NoInteraction> quiet;
    if (!mayAsk) quiet.emplace();
    return StoreOpenEdits();
}

void CommitSessionData(QSessionManager& session) {
    // The session manager's rules: boxes only where it grants interaction, and the end is asked
    // to be cancelled only then.
    const bool mayAsk = session.allowsInteraction();
    const bool stored = StoreForSessionEnd(mayAsk);
    if (!mayAsk) return;
    if (!stored) session.cancel();
    session.release();
}

void WatchApplicationEnd(std::function<void()> ended) {
    g_ended = std::move(ended);
    static QPointer<QuitFilter> filter;
    if (filter) return;
    // The first event the program handles is handled by its own loop.
    QTimer::singleShot(0, qApp, [] { g_loopLevel = QThread::currentThread()->loopLevel(); });
    filter = new QuitFilter(qApp);
    qApp->installEventFilter(filter);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, filter, &CommitSessionData);
    // The event loop has ended without the end (exit called directly): what is still shown is
    // stored and closed now; a refused edit has said so in its box.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, filter, [] {
        if (AnyWindowShown()) EndProgram();
    });
}

void CatchEndSignals() {
    if (g_signalPipe[0] >= 0) return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        AskEnd();
    });
    struct sigaction sa = {};
    sa.sa_handler = &OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(s, &sa, nullptr);
}

}  // namespace shell
