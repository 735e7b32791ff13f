#include "platform/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <atomic>
#include <mutex>

#include "platform/Cp949.h"
#include "platform/FileStamp.h"
#include "platform/StoreWrites.h"

namespace platform {
namespace {

QStringList readLines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    // Profile files are CP949, as other programs of the platform write them. A file that is
    // valid UTF-8 as a whole (an older copy of ours, or one edited in a UTF-8 editor) is read as
    // UTF-8: CP949 Hangul practically never forms valid UTF-8, and plain ASCII reads the same.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = FromAnsi(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Parsed files by path, each with the stamp it was read at: a file read again unchanged (the record
// limit's file at every product search) costs one stat instead of a read and a parse.
struct ParsedCopy {
    FileStamp stamp;
    IniDocument doc;
};
std::atomic<std::uint64_t> gWrites{0};

std::mutex gCopiesMutex;
QHash<QString, ParsedCopy> gCopies;

void forgetCopy(const QString& file) {
    const std::lock_guard<std::mutex> lock(gCopiesMutex);
    gCopies.remove(file);
}

bool writeLines(const QString& file, const QStringList& lines) {
    // The program's own writes do not rely on the stamps: the parsed copy goes with every write.
    forgetCopy(file);
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The profile files hold addresses, accounts and the user's choices: owner-only, also when
    // an older copy of the file was readable by others.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray out;
    for (const QString& l : lines) out += ToAnsi(l) + "\r\n";
    f.write(out);
    const bool written = f.commit();
    ++gWrites;
    return written;
}

// "[name]" -> name, otherwise a null string.
QString sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool keyOf(const QString& line, QString* key, QString* value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0) return false;
    *key = t.left(eq).trimmed();
    if (value) *value = t.mid(eq + 1).trimmed();
    return true;
}

QString unquoted(const QString& v) {
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) return v.mid(1, v.size() - 2);
    return v;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index range [begin, end) of the section's body lines, begin = -1 when missing.
void findSection(const QStringList& lines, const QString& section, qsizetype* header, qsizetype* end) {
    *header = -1;
    *end = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines[i]);
        if (s.isNull()) continue;
        if (*header >= 0) {
            *end = i;
            return;
        }
        if (same(s, section)) *header = i;
    }
}

// A character that would end the line in this or another reader of the file.
bool breaksLine(QChar c) {
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t') || u == 0x7F || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool oneLine(const QString& s) {
    for (QChar c : s)
        if (breaksLine(c)) return false;
    return true;
}

// True when "[section]" and "key=value" read back as exactly that section, key and value's entry.
bool writable(const QString& section, const QString& key, const QString& value) {
    if (!oneLine(section) || !oneLine(key) || !oneLine(value)) return false;
    if (section.contains(QLatin1Char(']'))) return false;
    const QString k = key.trimmed();
    if (k.isEmpty() || k.contains(QLatin1Char('=')) || k.startsWith(QLatin1Char(';')) ||
        k.startsWith(QLatin1Char('[')))
        return false;
    return true;
}

}  // namespace

IniDocument IniDocument::Read(const QString& file) {
    // The stat comes before the read: a change between the two leaves a copy whose stamp the
    // next look no longer matches. A missing file is remembered as well (the record limits' file
    // is missing until a limit is first changed): the file made later has another stamp.
    const FileStamp now = StampOf(file);
    {
        const std::lock_guard<std::mutex> lock(gCopiesMutex);
        const auto it = gCopies.constFind(file);
        if (it != gCopies.cend() && it->stamp == now) return it->doc;
    }
    IniDocument doc = Parse(readLines(file));
    const std::lock_guard<std::mutex> lock(gCopiesMutex);
    gCopies.insert(file, ParsedCopy{now, doc});
    return doc;
}

IniDocument IniDocument::Parse(const QStringList& lines) {
    IniDocument doc;
    Section* current = nullptr;  // null outside a section and in a repeated one
    for (const QString& line : lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            const QString name = s.toCaseFolded();
            current = doc.sections_.contains(name) ? nullptr : &doc.sections_[name];
            continue;
        }
        if (!current) continue;
        QString k, v;
        if (!keyOf(line, &k, &v)) continue;
        current->keys << k;
        const QString folded = k.toCaseFolded();
        if (!current->values.contains(folded)) current->values.insert(folded, unquoted(v));
    }
    return doc;
}

QString IniDocument::Value(const QString& section, const QString& key, const QString& defaultValue) const {
    const auto s = sections_.constFind(section.toCaseFolded());
    if (s == sections_.cend()) return defaultValue;
    const auto v = s->values.constFind(key.toCaseFolded());
    return v == s->values.cend() ? defaultValue : *v;
}

QStringList IniDocument::Keys(const QString& section) const {
    const auto s = sections_.constFind(section.toCaseFolded());
    return s == sections_.cend() ? QStringList() : s->keys;
}

QString GetIniString(const QString& file, const QString& section, const QString& key, const QString& defaultValue) {
    return IniDocument::Read(file).Value(section, key, defaultValue);
}

std::uint64_t IniWriteCount() { return gWrites.load(); }

bool WriteIniString(const QString& file, const QString& section, const QString& key, const QString& value) {
    if (!writable(section, key, value)) return false;
    QStringList lines = readLines(file);
    qsizetype header, end;
    findSection(lines, section, &header, &end);
    const QString entry = key + QLatin1Char('=') + value;
    if (header < 0) {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        return writeLines(file, lines);
    }
    for (qsizetype i = header + 1; i < end; ++i) {
        QString k;
        if (keyOf(lines[i], &k, nullptr) && same(k, key)) {
            lines[i] = entry;
            return writeLines(file, lines);
        }
    }
    qsizetype at = end;
    while (at > header + 1 && lines[at - 1].trimmed().isEmpty()) --at;
    lines.insert(at, entry);
    return writeLines(file, lines);
}

bool DeleteIniKey(const QString& file, const QString& section, const QString& key) {
    QStringList lines = readLines(file);
    qsizetype header, end;
    findSection(lines, section, &header, &end);
    if (header < 0) return true;
    if (key.isEmpty()) {
        lines.remove(header, end - header);
        return writeLines(file, lines);
    }
    for (qsizetype i = header + 1; i < end; ++i) {
        QString k;
        if (keyOf(lines[i], &k, nullptr) && same(k, key)) {
            lines.removeAt(i);
            return writeLines(file, lines);
        }
    }
    return true;
}

QStringList GetIniKeys(const QString& file, const QString& section) {
    return IniDocument::Read(file).Keys(section);
}

}  // namespace platform
