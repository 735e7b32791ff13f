#pragma once
// config.ini in the data folder: server addresses, accounts and other installation settings.
// On first use it is seeded from the config.ini installed beside the program.
#include <QString>

namespace platform {

QString ConfigPath();
QString ConfigValue(const QString& section, const QString& key, const QString& defaultValue = QString());
bool SetConfigValue(const QString& section, const QString& key, const QString& value);

}  // namespace platform
