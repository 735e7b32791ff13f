#include "platform/Config.h"

#include <QFile>
#include <QSaveFile>
#include <mutex>

#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace platform {
namespace {

// The parsed file, for the path it was read from (the data folder can change between tests).
struct Cache {
    std::mutex mutex;
    QString path;
    IniDocument doc;
    bool valid = false;
};

Cache& cache() {
    static Cache c;
    return c;
}

// The installed file's text into a new owner-only copy.
void seed(const QString& path) {
    QFile installed(ProgramFolder() + QStringLiteral("/config.ini"));
    if (!installed.open(QIODevice::ReadOnly)) return;
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly)) return;
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (copy.write(installed.readAll()) < 0) {
        copy.cancelWriting();
        return;
    }
    copy.commit();
}

}  // namespace

QString ConfigPath() {
    const QString path = DataPath(QStringLiteral("config.ini"));
    if (!QFile::exists(path)) seed(path);
    return path;
}

QString ConfigValue(const QString& section, const QString& key, const QString& defaultValue) {
    const QString path = ConfigPath();
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!c.valid || c.path != path) {
        c.doc = IniDocument::Read(path);
        c.path = path;
        c.valid = true;
    }
    return c.doc.Value(section, key, defaultValue);
}

bool SetConfigValue(const QString& section, const QString& key, const QString& value) {
    const QString path = ConfigPath();
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    const bool written = WriteIniString(path, section, key, value);
    if (written) c.valid = false;
    return written;
}

}  // namespace platform
