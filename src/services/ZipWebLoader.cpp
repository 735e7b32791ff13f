/*
 * Finds the plugin library, loads it once and calls its factory function to make each post-code
 * window; the resolved function pointer is kept for the whole run, so later calls skip the search.
 */
#include "services/ZipWebLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include "platform/AppError.h"

namespace services {

namespace {

constexpr long kDllLoadError = 48;

using NewFormFn = shell::ZipCodeForm* (*)(const char* host);

}  // namespace

QStringList ZipWebPluginPaths() {
    const QString dir = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral(ORDAVO_ZIPWEB_FILE);
    return {dir + QLatin1Char('/') + file,
            dir + QStringLiteral("/" ORDAVO_ZIPWEB_DIR "/") + file};
}

shell::ZipCodeForm* NewWebZipCodeForm(const QString& host) {
    // Set only by a successful lookup; a failed load throws and leaves it null, so the next call
    // tries again.
    static NewFormFn newForm = nullptr;
    if (!newForm) {
        const QStringList paths = ZipWebPluginPaths();
        // With neither file present the last path is still tried, so the error text comes from the
        // loader.
        QString path = paths.constLast();
        for (const QString& p : paths)
            if (QFileInfo::exists(p)) {
                path = p;
                break;
            }
        // Never unloaded: the browser's libraries do not survive being unloaded, and the window
        // is opened again later in the run.
        QLibrary lib(QFileInfo(path).absoluteFilePath());
        lib.setLoadHints(QLibrary::ResolveAllSymbolsHint | QLibrary::PreventUnloadHint);
        if (!lib.load())
            throw platform::AppError(kDllLoadError, QStringLiteral("NewWebZipCodeForm"), lib.errorString());
        newForm = reinterpret_cast<NewFormFn>(lib.resolve("ordavo_new_zipcode_form"));
        if (!newForm)
            throw platform::AppError(kDllLoadError, QStringLiteral("NewWebZipCodeForm"), lib.errorString());
    }
    // The UTF-8 text lives only until the call returns.
    return newForm(host.toUtf8().constData());
}

}  // namespace services
