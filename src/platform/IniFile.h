#pragma once
// INI profile files (config.ini, LimitRec.INI, the window layout files): sections of key=value
// lines. Reading and writing keep the other lines, comments and order of the file as they are.
// Files are written in CP949 and read as CP949 (or as UTF-8 when the whole file is valid UTF-8);
// section and key names compare without regard to case.
// Every file written here is the user's alone (0600).
#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {

// A whole INI file parsed once, for callers that read many values of one file. The first section
// of a name counts, and within it the first key of a name, as with GetIniString.
class IniDocument {
  public:
    // An empty document when the file cannot be read. A file read before and unchanged since
    // (see FileStamp.h) is not read again.
    static IniDocument Read(const QString& file);
    QString Value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    QStringList Keys(const QString& section) const;

  private:
    static IniDocument Parse(const QStringList& lines);
    struct Section {
        QHash<QString, QString> values;  // by case-folded key, first one wins
        QStringList keys;                // as written, in file order
    };
    QHash<QString, Section> sections_;  // by case-folded name, first one wins
};

QString GetIniString(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue = QString());
// Writes one value, creating the file and the section when needed. Returns false, writing
// nothing, when the file could not be written or when the section, key or value would not stay
// one entry of that section (a line break, a NUL, "]" in a section name, "=" in a key, a key that
// reads as a section or a comment).
bool WriteIniString(const QString& file, const QString& section, const QString& key, const QString& value);
// Removes a key, or the whole section when key is empty.
bool DeleteIniKey(const QString& file, const QString& section, const QString& key = QString());
// The keys of one section, in file order.
QStringList GetIniKeys(const QString& file, const QString& section);

}  // namespace platform
