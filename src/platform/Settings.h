#pragma once
// The per-user settings store: values by application name, section and key, kept in
// settings.ini in the data folder. Sections and keys are used as the program names them
// (Korean included).
#include <QString>

namespace platform {

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value);
// Deletes one key, or the whole section when key is empty.
void DeleteSetting(const QString& appName, const QString& section, const QString& key = QString());

}  // namespace platform
