#pragma once
// The program's application object: the event loop's safety net for raised errors, Qt's own
// texts (the OK, Yes, No and Cancel buttons, the standard dialogs) in Korean, and the memory of
// closed windows handed back to the system (MemoryTrim.h).
#include <QApplication>
#include <functional>

namespace platform {

class AppError;

// An error that no procedure caught does not end the program: every event, and so every slot and
// handler it runs, is delivered inside a guard that shows the error box and goes on.
class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs fn; an error it lets out is shown in the error box (number, source and description) and
// swallowed. True when fn ran to its end.
bool RunGuarded(const std::function<void()>& fn);

// The error box of an error that no procedure caught.
void ReportUncaughtError(const AppError& e);

// Loads Qt's Korean translation (qtbase_ko) from Qt's translation folder and installs it, whatever
// the machine's locale. False when the file is not there; Qt then keeps its English texts.
bool LoadKoreanTranslation();

// The runtime folder Qt keeps its sockets and locks in: the one XDG_RUNTIME_DIR names, or, in a
// session that sets none (root on a console, xvfb-run, a container), the folder Qt would fall
// back to, <temp>/runtime-<user>, made as Qt expects it (the user's own, mode 0700) and named in
// XDG_RUNTIME_DIR, so that Qt has no reason to warn on every start. A folder of that name that is
// a symbolic link or another user's is left alone and nothing is set: "" then. Call it before
// the application object exists.
QString SetUpRuntimeFolder();

}  // namespace platform
