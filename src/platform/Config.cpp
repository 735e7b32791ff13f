#include "platform/Config.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <mutex>

#include "platform/Cp949.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Services.h"

namespace platform {
namespace {

// The parsed file, for the path it was read from (the data folder can change between tests).
struct Cache {
    std::mutex mutex;
    QString path;
    IniDocument doc;
    bool valid = false;
    QString checkedPath;  // the file whose readability this run has checked
};

Cache& cache() {
    static Cache c;
    return c;
}

QString installedPath() {
    return ProgramFolder() + QStringLiteral("/config.ini");
}

// The installed file's text into a new owner-only copy. False when there is none afterwards.
bool seed(const QString& path) {
    QFile installed(installedPath());
    if (!installed.open(QIODevice::ReadOnly)) return false;
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly)) return false;
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (copy.write(installed.readAll()) < 0) {
        copy.cancelWriting();
        return false;
    }
    return copy.commit();
}

// The sections without which the program cannot sign in: the directory and subscriber accounts.
const char* const kNeededSections[] = {"directory", "subscriber"};

}  // namespace

bool ConfigTextReadable(const QByteArray& bytes) {
    // Binary bytes: a text file of settings has no control characters but tab and line ends.
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) return false;
    }
    // Read as the INI reader reads it: UTF-8 when the whole file is, else CP949, which must then
    // decode without a byte that is no character.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text = FromAnsi(bytes);
        if (text.contains(QChar(QChar::ReplacementCharacter))) return false;
    }
    QStringList found;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
            found << t.mid(1, t.size() - 2).trimmed().toCaseFolded();
    }
    for (const char* section : kNeededSections)
        if (!found.contains(QString::fromLatin1(section))) return false;
    return true;
}

namespace {

// Once per file and run: a config.ini that cannot be read as settings (see ConfigTextReadable,
// or one the program may not open) is moved aside as config.ini.broken-<date>-<time> in the same
// folder, owner-only, and a fresh copy is seeded from the installed file. Returns the notice for
// the user, "" when the file is sound. Called with the cache locked; the caller shows the notice
// after unlocking, since a box runs an event loop.
QString checkFile(Cache& c, const QString& path) {
    if (c.checkedPath == path) return QString();
    c.checkedPath = path;
    QFile f(path);
    if (!f.exists()) return QString();
    if (f.open(QIODevice::ReadOnly) && ConfigTextReadable(f.readAll())) return QString();
    f.close();
    c.valid = false;

    const QString stamp = Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".broken-") + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
    const bool moved = QFile::rename(path, aside);
    if (moved) ::chmod(QFile::encodeName(aside).constData(), 0600);
    const bool seeded = moved && seed(path);

    QString text = QStringLiteral("설정 파일을 읽을 수 없습니다.\r\n\r\n") +
                   QDir::toNativeSeparators(path);
    if (seeded)
        text += QStringLiteral("\r\n\r\n읽을 수 없는 파일은 다음 이름으로 옮겨 두었습니다.\r\n") +
                QFileInfo(aside).fileName() +
                QStringLiteral("\r\n\r\n설치된 기본 설정으로 새 설정 파일을 만들었습니다.");
    else
        text += QStringLiteral("\r\n\r\n새 설정 파일을 만들지 못했습니다. 프로그램 폴더의 ") +
                QDir::toNativeSeparators(installedPath()) +
                QStringLiteral("을(를) 위의 경로로 복사해 주십시오.");
    return text;
}

}  // namespace

QString ConfigPath() {
    const QString path = DataPath(QStringLiteral("config.ini"));
    if (!QFile::exists(path)) seed(path);
    return path;
}

QString ConfigValue(const QString& section, const QString& key, const QString& defaultValue) {
    Cache& c = cache();
    // The file is the program's own and its writes go through SetConfigValue, which drops the
    // parsed copy: while that copy is the one of this data folder's file, it answers without a
    // look at the disk.
    {
        const QString path = DataPath(QStringLiteral("config.ini"));
        std::lock_guard<std::mutex> lock(c.mutex);
        if (c.valid && c.path == path && c.checkedPath == path) return c.doc.Value(section, key, defaultValue);
    }
    const QString path = ConfigPath();
    QString notice, value;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        notice = checkFile(c, path);
        if (!c.valid || c.path != path) {
            c.doc = IniDocument::Read(path);
            c.path = path;
            c.valid = true;
        }
        value = c.doc.Value(section, key, defaultValue);
    }
    if (!notice.isEmpty()) MsgBox(notice, vbExclamation);
    return value;
}

bool SetConfigValue(const QString& section, const QString& key, const QString& value) {
    const QString path = ConfigPath();
    Cache& c = cache();
    QString notice;
    bool written;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        notice = checkFile(c, path);
        written = WriteIniString(path, section, key, value);
        if (written) c.valid = false;
    }
    if (!notice.isEmpty()) MsgBox(notice, vbExclamation);
    return written;
}

}  // namespace platform
