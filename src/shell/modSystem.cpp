/*
 * Starts another program and waits for its end, and sets db::gbInIDE, which Main reads to skip the
 * version withdrawal check.
 */
#include "shell/modSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "db/SessionState.h"
#include "platform/Services.h"

namespace shell {

void ExecAndWait(const QString& file, long owner, const QString& parameters, const QString& folder,
                 bool hide, bool minimisedNoActivate) {
    (void)owner;
    (void)minimisedNoActivate;
    const QStringList args = QProcess::splitCommand(parameters);
    // The started program inherits the current folder, which is switched for the start only.
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back, but only when the switch
    // worked. With an empty or unusable folder the program starts in the current one.
    const bool switched = !folder.isEmpty() && QDir::setCurrent(folder);
    platform::Processes().Start(file, args, hide, true);
    if (switched) QDir::setCurrent(previous);
}

bool IsInIDE(const QString& projectName) {
    db::gbInIDE = false;
#ifdef ORDAVO_DEV_ENV
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (exe.toUpper() == projectName.toUpper()) db::gbInIDE = true;
#else
    (void)projectName;
#endif
    return db::gbInIDE;
}

}  // namespace shell
