#pragma once
// The web post-code window lives in a plugin with the embedded browser, so that the program
// starts without mapping the browser's libraries: the plugin is loaded when the window first
// opens and stays loaded. It sits in the program's folder or in the plugin folder beside it
// (../lib/ordavo in the build tree and after installing), and takes the program's own code from
// the program, which exports it. The program does not ask for shared GL contexts before the
// application starts, as a browser linked in would: on an X display that makes a GL context at
// start-up and more than doubles the memory the sign-in window takes; the browser, loaded later,
// draws without them.
#include <QStringList>

#include "shell/AppWindows.h"

namespace services {

// Where the plugin is looked for, first match wins.
QStringList ZipWebPluginPaths();
// A new web post-code window; raises AppError when the plugin cannot be loaded.
shell::ZipCodeForm* NewWebZipCodeForm();

}  // namespace services
