/*
 * Looks up a function by name in a shared library and throws AppError when that yields null.
 * PluginFunction only chooses the file, leaving loading and failure to LibraryFunction.
 */
#include "platform/OnDemand.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/AppError.h"

namespace platform {

namespace {
constexpr long kDllLoadError = 48;
}

void* LibraryFunction(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    void* fn = handle ? dlsym(handle, name) : nullptr;
    if (!fn) {
        const char* why = dlerror();
        throw AppError(kDllLoadError, QString::fromLatin1(name), QString::fromLocal8Bit(why ? why : library));
    }
    return fn;
}

void* PluginFunction(const char* file, const char* name) {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString fileName = QString::fromUtf8(file);
    QString path = dir + QStringLiteral("/" ORDAVO_PLUGIN_DIR "/") + fileName;
    // A copy beside the executable wins over the plugin folder's.
    if (QFileInfo::exists(dir + QLatin1Char('/') + fileName)) path = dir + QLatin1Char('/') + fileName;
    // The absolute path contains a slash, so dlopen opens exactly this file without searching
    // library directories.
    return LibraryFunction(QFileInfo(path).absoluteFilePath().toLocal8Bit().constData(), name);
}

}  // namespace platform
