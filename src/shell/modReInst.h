#pragma once
// The version withdrawal check against the operator's monitoring database, and the hand-over to
// the reinstall manager, a separate program beside this one.
#include <QString>

namespace shell {

// True when the monitoring database lists this application's version as withdrawn. Keeps the
// day-by-day bookkeeping of the check in the per-user settings. Any failure answers false.
bool CheckBugVersion(const QString& appCode, const QString& version);

// Copies the reinstall manager and the client library into the manager's folder, writes the
// manager's settings and starts it. True when the manager was started.
bool GoReInst(const QString& sDBFoldName, const QString& sFileURL, bool bMsgSkip,
              bool bDbBackupSkip, bool bProgramBackupSkip);
// The reinstall of start-up: the install name "Ordavo1.exe", every skip flag set.
void RunReinstall();

// The folder the manager and the library are copied to: Halvern inside the configured base
// folder ([reinstall] base_folder) of the data folder.
QString ReinstallFolder();
// The platform's name of the client library file the manager needs ("libmySQL.dll").
QString ClientLibraryFileName();

}  // namespace shell
