#pragma once
// Where the program keeps its files. The per-user data folder holds what the program writes
// (config.ini, FormIni/, LimitRec.INI, log/, the address cache, settings, product images); the
// environment variable ORDAVO_DATA_DIR points it elsewhere for tests and portable runs. The
// program folder holds the installed files and the operator's helper programs;
// ORDAVO_PROGRAM_DIR overrides it.
//
// The data folder and everything in it are the user's alone: folders 0700, files 0600 (a file
// keeps its owner's execute bit, as the reinstall manager copied there needs it).
#include <QString>

namespace platform {

QString DataFolder();     // created owner-only on first use; no trailing slash
QString ProgramFolder();  // no trailing slash
// A path inside the data folder.
QString DataPath(const QString& relative);
// A folder inside the data folder ("log", "FormIni"), created owner-only with any missing parent
// and narrowed to owner-only when it exists; its path, or "" when it cannot be made.
QString DataSubfolder(const QString& relative);
// The platform's name of a helper program ("Runwick.exe" is "Runwick" on Linux).
QString ExecutableName(const QString& windowsName);

// Creates a folder (and its missing parents) with mode 0700, or narrows an existing one to
// 0700. False when the folder is not there afterwards.
bool MakePrivateFolder(const QString& path);
// Creates an empty file with mode 0600 when it is missing, or narrows an existing one to
// owner-only. False when the file cannot be created.
bool MakePrivateFile(const QString& path);
// Narrows the data folder (or the given folder) and everything in it to owner-only; symbolic
// links are neither followed nor changed.
void TightenDataFolder();
void TightenDataFolder(const QString& root);
// True when the data folder exists (it is created when missing) and files can be created in it.
bool DataFolderWritable();

}  // namespace platform
