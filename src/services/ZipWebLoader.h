#pragma once
// The web post-code window lives in a plugin with the embedded browser, which only the program's
// run for that window loads (see ZipWebProcess.h): the program itself never maps the browser's
// libraries. The plugin sits in the program's folder or in the plugin folder beside it
// (../lib/ordavo in the build tree and after installing), and takes the program's own code from
// the program, which exports it.
#include <QString>
#include <QStringList>

#include "shell/AppWindows.h"

namespace services {

// Where the plugin is looked for, first match wins.
QStringList ZipWebPluginPaths();
// A new web post-code window on the operator's host ("host" or "host:port"); raises AppError
// when the plugin cannot be loaded.
shell::ZipCodeForm* NewWebZipCodeForm(const QString& host);

}  // namespace services
