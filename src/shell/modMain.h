#pragma once
// The start of every run: one instance only, the server address refresh, config.ini, the
// operator's start-up assistant, the session state, the version withdrawal check and the
// sign-in window.
#include <QString>

namespace shell {

// Runs the start-up and shows the sign-in window. False when the program ends at once (another
// instance runs, or the version has been withdrawn); the caller then leaves without an event loop.
bool Main();

// The running version as the version check sends it: major, minor with two digits, revision
// with three ("1.51.453"), from the application version "major.minor.revision".
QString VersionText();

// The lock that keeps a second instance out: a lock (flock) on this file in the data folder, held
// from Main to the end of the process. The file itself may stay behind; only a live holder counts.
QString InstanceLockPath();
void ReleaseInstanceLock();
// The box Main shows when the data folder cannot be written, naming the folder.
QString DataFolderNotWritableText();

}  // namespace shell
