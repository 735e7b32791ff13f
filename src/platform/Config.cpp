#include "platform/Config.h"

#include <QFile>

#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace platform {

QString ConfigPath() {
    const QString path = DataPath(QStringLiteral("config.ini"));
    if (!QFile::exists(path)) {
        const QString installed = ProgramFolder() + QStringLiteral("/config.ini");
        if (QFile::exists(installed) && QFile::copy(installed, path))
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

QString ConfigValue(const QString& section, const QString& key, const QString& defaultValue) {
    return GetIniString(ConfigPath(), section, key, defaultValue);
}

bool SetConfigValue(const QString& section, const QString& key, const QString& value) {
    return WriteIniString(ConfigPath(), section, key, value);
}

}  // namespace platform
