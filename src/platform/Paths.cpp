#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

QString DataFolder() {
    QString dir = qEnvironmentVariable("ORDAVO_DATA_DIR");
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/ordavo");
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
}

QString ProgramFolder() {
    QString dir = qEnvironmentVariable("ORDAVO_PROGRAM_DIR");
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
    return QDir::cleanPath(dir);
}

QString DataPath(const QString& relative) { return DataFolder() + QLatin1Char('/') + relative; }

QString ExecutableName(const QString& windowsName) {
    if (windowsName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) return windowsName.chopped(4);
    return windowsName;
}

}  // namespace platform
