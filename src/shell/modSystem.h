#pragma once
// Starting another program and waiting for it, and the development-environment flag.
#include <QString>

namespace shell {

// Starts file with the parameters (split as a command line, no shell involved) in the working
// folder and returns when the program has ended. A start that fails returns at once; nothing is
// reported. The owner and the minimised show mode have no meaning here; hide starts it hidden.
void ExecAndWait(const QString& file, long owner, const QString& parameters, const QString& folder,
                 bool hide, bool minimisedNoActivate);

// True only in a build with the development-environment shortcuts (ORDAVO_DEV_ENV) whose
// executable is named after the project (compared in capitals). Also stored in db::gbInIDE.
bool IsInIDE(const QString& projectName);

}  // namespace shell
