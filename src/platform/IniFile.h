#pragma once
// INI profile files (config.ini, LimitRec.INI, the window layout files): sections of key=value
// lines. Reading and writing keep the other lines, comments and order of the file as they are.
// Files are read and written as UTF-8; section and key names compare without regard to case.
#include <QString>
#include <QStringList>

namespace platform {

QString GetIniString(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue = QString());
// Writes one value, creating the file and the section when needed. Returns false when the file
// could not be written.
bool WriteIniString(const QString& file, const QString& section, const QString& key, const QString& value);
// Removes a key, or the whole section when key is empty.
bool DeleteIniKey(const QString& file, const QString& section, const QString& key = QString());
// The keys of one section, in file order.
QStringList GetIniKeys(const QString& file, const QString& section);

}  // namespace platform
