#pragma once
// config.ini in the data folder: server addresses, accounts and other installation settings.
// On first use it is seeded from the config.ini installed beside the program. The file is read
// once and kept: later reads answer from memory until the program itself writes the file again
// (a change made by another program during the run is not seen).
// A file that cannot be read as settings (binary or damaged bytes, or without the sections the
// sign-in needs) is found at the first read or write of the run: it is moved aside in its folder
// as config.ini.broken-<date>-<time>, a fresh copy is seeded from the installed file, and a box
// tells the user so, naming the file.
#include <QByteArray>
#include <QString>

namespace platform {

QString ConfigPath();
QString ConfigValue(const QString& section, const QString& key, const QString& defaultValue = QString());
// False, writing nothing, when the file cannot be written or the value does not fit on one line
// of its section (see WriteIniString).
bool SetConfigValue(const QString& section, const QString& key, const QString& value);
// True when the bytes of a config.ini are settings the program can read: text without control
// characters other than tab and line ends, valid UTF-8 or CP949 throughout, holding the
// [directory] and [subscriber] sections.
bool ConfigTextReadable(const QByteArray& bytes);

}  // namespace platform
