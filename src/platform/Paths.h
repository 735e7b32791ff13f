#pragma once
// Where the program keeps its files. The per-user data folder holds what the program writes
// (config.ini, FormIni/, LimitRec.INI, log/, the address cache, settings, product images); the
// environment variable ORDAVO_DATA_DIR points it elsewhere for tests and portable runs. The
// program folder holds the installed files and the operator's helper programs;
// ORDAVO_PROGRAM_DIR overrides it.
#include <QString>

namespace platform {

QString DataFolder();     // created on first use; no trailing slash
QString ProgramFolder();  // no trailing slash
// A path inside the data folder.
QString DataPath(const QString& relative);
// The platform's name of a helper program ("Runwick.exe" is "Runwick" on Linux).
QString ExecutableName(const QString& windowsName);

}  // namespace platform
