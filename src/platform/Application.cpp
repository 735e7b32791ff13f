/*
 * Keeps the program running when a handler throws: notify delivers each event through Guarded,
 * which turns whatever escapes into an AppError for the error box. RunGuarded gives other callers
 * the same protection. SetUpRuntimeFolder belongs before the application object is built,
 * LoadKoreanTranslation after, because the translator is owned by that object.
 */
#include "platform/Application.h"

#include "platform/Composition.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <new>

#include "platform/AppError.h"
#include "platform/Composition.h"
#include "platform/Messages.h"
#include "platform/MemoryTrim.h"

namespace platform {

void ReportUncaughtError(const AppError& e) {
    // An error that follows from a failure already reported in this action adds no box.
    if (FollowUpErrorsSuppressed()) return;
    // Guarded calls this from its catch blocks, so an exception from the box itself would
    // otherwise escape into the event loop.
    try {
        ErrScope scope(e);
        MsgError(QStringLiteral("프로그램 수행도중 오류가 발생했습니다.\r\n오류위치 : ") + e.Source());
    } catch (...) {
        // Nothing more can be said when even the box fails; the program goes on.
    }
}

namespace {

// Runs fn and reports what it lets out; true when it ran to its end.
template <class F>
bool Guarded(F&& fn) {
    // The order of the handlers matters: AppError and bad_alloc both derive from std::exception
    // and would lose their own number and text behind it.
    try {
        fn();
        return true;
    } catch (const AppError& e) {
        ReportUncaughtError(e);
    } catch (const std::bad_alloc&) {
        ReportUncaughtError(AppError(7, gsAppTitle, QStringLiteral("Out of memory")));
    } catch (const std::exception& e) {
        ReportUncaughtError(AppError(0, gsAppTitle, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        ReportUncaughtError(AppError(0, gsAppTitle, QStringLiteral("Unknown error")));
    }
    return false;
}

}  // namespace

bool RunGuarded(const std::function<void()>& fn) {
    return Guarded(fn);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installEventFilter(new ClosedWindowTrim(this));
    WatchCompositions();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Stays false when the handler throws, so Qt is told the event was not handled.
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

bool LoadKoreanTranslation() {
    // Becomes null when the application deletes the translator, so a later application object
    // loads a new one.
    static QPointer<QTranslator> installed;
    if (installed) return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ko"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QString SetUpRuntimeFolder() {
    const QString named = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!named.isEmpty()) return named;
    const uid_t uid = ::geteuid();
    const struct passwd* pw = ::getpwuid(uid);
    const QString user = pw && pw->pw_name ? QFile::decodeName(pw->pw_name) : QString::number(uid);
    const QString dir = QDir::tempPath() + QStringLiteral("/runtime-") + user;
    const QByteArray native = QFile::encodeName(dir);
    // A folder left by an earlier run is accepted here; the checks below decide whether it can be
    // used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return QString();
    struct stat st;
    // lstat does not follow links, so a symbolic link fails the directory test even when it points
    // to a folder.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid) return QString();
    // The mask includes the set-id and sticky bits; a folder found with 0755, for example, is
    // brought to 0700.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0) return QString();
    qputenv("XDG_RUNTIME_DIR", native);
    return dir;
}

}  // namespace platform
