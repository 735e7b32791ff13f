#include "services/ZipWebProcess.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <memory>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/InputDiscard.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "services/ServiceHosts.h"
#include "services/ZipWebLoader.h"
#include "shell/ProgramEnd.h"
#include "shell/modFrmCtrl.h"

namespace services {

namespace {

constexpr long kDllLoadError = 48;
const QString kZipWebArg = QStringLiteral("--zip-web");
const QString kHostArg = QStringLiteral("--host");
const QString kOwnerArg = QStringLiteral("--owner");
const QString kSource = QStringLiteral("ZipWebProcessForm");
// How often the run says that it is still answering.
constexpr int kAliveIntervalMs = 1000;

// While installed on the application, its windows take no input: what the user types, clicks or
// scrolls, and the window manager's request to close a window, are dropped. Painting goes on.
class InputBlocker : public QObject {
  public:
    InputBlocker() { qApp->installEventFilter(this); }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* e) override {
        // Besides what a user types and clicks: pointer moves and drops, which the open web
        // window would take otherwise.
        if (platform::IsUserInput(e->type())) return true;
        switch (e->type()) {
            case QEvent::MouseMove:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            case QEvent::Close:
                if (e->spontaneous()) {
                    e->ignore();
                    return true;
                }
                return false;
            default:
                return false;
        }
    }
};

QString ArgValue(const QStringList& args, const QString& name) {
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

void WriteResultLine(const QJsonObject& o) {
    const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// The last line of the run's output that is a result object; empty when there is none.
QJsonObject ResultLine(const QByteArray& output) {
    const QList<QByteArray> lines = output.split('\n');
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QJsonDocument d = QJsonDocument::fromJson(lines.at(i).trimmed());
        if (!d.isObject()) continue;
        const QJsonObject o = d.object();
        if (o.contains(QLatin1String("zipCode")) || o.contains(QLatin1String("error"))) return o;
    }
    return {};
}

}  // namespace

const QString kZipWindowNotAnswering =
    QStringLiteral("우편번호 검색 창이 응답하지 않아 닫았습니다.\r\n다시 시도하세요.");

int ZipWindowWaitSeconds() {
    const int v = platform::ConfigValue(QStringLiteral("postcode"), QStringLiteral("window_wait_seconds"),
                                        QStringLiteral("30"))
                      .trimmed()
                      .toInt();
    return v > 0 ? v : 30;
}

bool IsZipWebRun(int argc, char** argv) {
    return argc > 1 && QLatin1String(argv[1]) == kZipWebArg;
}

int RunZipWebWindow(const QStringList& arguments) {
    const QString host = ArgValue(arguments, kHostArg);
    const QString owner = ArgValue(arguments, kOwnerArg);
    // While its event loop runs (the window open, its message boxes too) the run says so, and the
    // calling program knows it answers.
    QTimer alive;
    QObject::connect(&alive, &QTimer::timeout, [] { WriteResultLine({{QStringLiteral("running"), true}}); });
    alive.start(kAliveIntervalMs);
    WriteResultLine({{QStringLiteral("running"), true}});
    try {
        std::unique_ptr<QWindow> ownerWindow;
        std::unique_ptr<shell::ZipCodeForm> form(NewWebZipCodeForm(host));
        QWidget* w = form->Widget();
        bool ok = false;
        const WId ownerId = WId(owner.toULongLong(&ok));
        if (ok && ownerId) {
            // Kept above the calling program's window, which takes no input meanwhile.
            w->winId();
            ownerWindow.reset(QWindow::fromWinId(ownerId));
            if (ownerWindow) w->windowHandle()->setTransientParent(ownerWindow.get());
        }
        form->ShowModal();
        WriteResultLine({{QStringLiteral("zipCode"), form->ResultZipCode()},
                         {QStringLiteral("address"), form->ResultAddress()}});
        return 0;
    } catch (const platform::AppError& e) {
        WriteResultLine({{QStringLiteral("error"), qint64(e.Number())},
                         {QStringLiteral("source"), e.Source()},
                         {QStringLiteral("description"), e.Description()}});
        return 1;
    }
}

ZipWebProcessForm::ZipWebProcessForm(QString program) : program_(std::move(program)) {}

void ZipWebProcessForm::ShowModal() {
    zipCode_.clear();
    address_.clear();
    QStringList args{kZipWebArg, kHostArg, ServiceHost(kPostCodeHostName)};
    QWidget* owner = QApplication::activeWindow();
    if (owner && QGuiApplication::platformName() == QLatin1String("xcb"))
        args << kOwnerArg << QString::number(quint64(owner->winId()));
    // The run's windows (the post-code window, its boxes) had the focus: once it has ended, the
    // calling window takes it back, however the run ended. A window manager gives it to no
    // window of its own accord, and keys would go nowhere until the user clicks.
    const auto focusBack = qScopeGuard([owner = QPointer<QWidget>(owner)] {
        if (!owner || !owner->isVisible()) return;
        owner->raise();
        owner->activateWindow();
    });

    QProcess run;
    // The browser's own complaints go where the program's go.
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The window's run ends with this program, however this one ends (killed, crashed): the
    // system sends it SIGTERM when its parent goes. A parent already gone ends it at once.
    const pid_t parent = ::getpid();
    run.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(1);
    });
    const int limitMs = ZipWindowWaitSeconds() * 1000;
    run.start(program_, args);
    if (!run.waitForStarted(limitMs))
        throw platform::AppError(kDllLoadError, kSource, run.errorString());
    QByteArray output;
    bool answering = true;
    bool programEnds = false;
    {
        InputBlocker blocker;
        QEventLoop loop;
        // A run that has said nothing for the limit no longer answers (it hangs, or its window
        // never came up): it is ended, so the calling window is not held without end.
        QTimer silence;
        silence.setSingleShot(true);
        QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
            answering = false;
            loop.quit();
        });
        QObject::connect(&run, &QProcess::readyReadStandardOutput, &loop, [&] {
            output += run.readAllStandardOutput();
            silence.start(limitMs);
        });
        QObject::connect(&run, &QProcess::finished, &loop, &QEventLoop::quit);
        // The program's end stops the wait: the window's run ends with it, and nothing is chosen.
        QObject::connect(shell::EndRequested(), &shell::EndNotice::requested, &loop, [&] {
            programEnds = true;
            loop.quit();
        });
        silence.start(limitMs);
        if (run.state() != QProcess::NotRunning) loop.exec();
        if (!answering || programEnds) {
            run.kill();
            run.waitForFinished(5000);
        }
        // What the user typed or clicked meanwhile and is still queued is dropped too.
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    }
    if (programEnds) return;
    if (!answering) {
        platform::MsgBox(kZipWindowNotAnswering, platform::vbOKOnly);
        return;
    }
    output += run.readAllStandardOutput();
    const QJsonObject result = ResultLine(output);
    if (result.contains(QLatin1String("error")))
        throw platform::AppError(result.value(QLatin1String("error")).toInteger(),
                                 result.value(QLatin1String("source")).toString(),
                                 result.value(QLatin1String("description")).toString());
    // A run that ended before it could say what was chosen (it crashed or was killed) has no result.
    if (result.isEmpty())
        throw platform::AppError(kDllLoadError, kSource,
                                 QStringLiteral("우편번호 검색 창이 비정상적으로 종료되었습니다."));
    zipCode_ = result.value(QLatin1String("zipCode")).toString();
    address_ = result.value(QLatin1String("address")).toString();
}

}  // namespace services
