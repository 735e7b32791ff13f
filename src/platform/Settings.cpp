#include "platform/Settings.h"

#include <QSettings>

#include "platform/Paths.h"

namespace platform {
namespace {

QString storePath() { return DataPath(QStringLiteral("settings.ini")); }

// The store before a write: created owner-only when missing (QSettings keeps the mode of the file
// it replaces), narrowed to owner-only when an older copy was readable by others.
QString privateStorePath() {
    const QString p = storePath();
    MakePrivateFile(p);
    return p;
}

QString path(const QString& appName, const QString& section, const QString& key) {
    QString p = appName + QLatin1Char('/') + section;
    if (!key.isEmpty()) p += QLatin1Char('/') + key;
    return p;
}

}  // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue) {
    QSettings s(storePath(), QSettings::IniFormat);
    const QVariant v = s.value(path(appName, section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value) {
    QSettings s(privateStorePath(), QSettings::IniFormat);
    s.setValue(path(appName, section, key), value);
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key) {
    QSettings s(privateStorePath(), QSettings::IniFormat);
    s.remove(path(appName, section, key));
}

}  // namespace platform
