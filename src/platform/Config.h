#pragma once
// config.ini in the data folder: server addresses, accounts and other installation settings.
// On first use it is seeded from the config.ini installed beside the program. The file is read
// once and kept: later reads answer from memory until the program itself writes the file again
// (a change made by another program during the run is not seen).
#include <QString>

namespace platform {

QString ConfigPath();
QString ConfigValue(const QString& section, const QString& key, const QString& defaultValue = QString());
// False, writing nothing, when the file cannot be written or the value does not fit on one line
// of its section (see WriteIniString).
bool SetConfigValue(const QString& section, const QString& key, const QString& value);

}  // namespace platform
