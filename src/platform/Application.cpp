#include "platform/Application.h"

#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <new>

#include "platform/AppError.h"
#include "platform/Messages.h"

namespace platform {

void ReportUncaughtError(const AppError& e) {
    // An error that follows from a failure already reported in this action adds no box.
    if (FollowUpErrorsSuppressed()) return;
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

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

bool LoadKoreanTranslation() {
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

}  // namespace platform
