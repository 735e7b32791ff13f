#include "platform/Settings.h"

#include <QSettings>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/FileStamp.h"
#include "platform/Paths.h"
#include "platform/StoreWrites.h"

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
    // Put together in one allocation: a window's search reads a dozen keys per search.
    QString p;
    p.reserve(appName.size() + section.size() + key.size() + 2);
    p.append(appName).append(QLatin1Char('/')).append(section);
    if (!key.isEmpty()) p.append(QLatin1Char('/')).append(key);
    return p;
}

// The batches open on this thread, and whether the file has been looked at since the first began.
std::atomic<std::uint64_t> gWrites{0};

thread_local int tBatches = 0;
thread_local bool tLookedAt = false;

// Reads go through one settings object, made again when the store is another file or the file
// changed on disk (a write of this process or another ends with the file rewritten). A window that
// reads a dozen settings as it opens then costs one look at the file, not a settings object each:
// every new object reads the file's state and converts its time stamp. Writes of this process
// through other objects are seen at once all the same (the objects of one file share their
// contents within a process). Within a batch of reads the file is looked at once.
QSettings& Reader() {
    static std::unique_ptr<QSettings> reader;
    static FileStamp seen;
    // Within a batch the store the first read looked at is the one read: its path is not worked
    // out again for every key.
    if (tBatches > 0 && tLookedAt && reader) return *reader;
    const QString file = storePath();
    const FileStamp now = StampOf(file);
    if (!reader || reader->fileName() != file || !(now == seen)) {
        reader.reset();  // the old object lets go of its file first
        reader = std::make_unique<QSettings>(file, QSettings::IniFormat);
        seen = now;
    }
    tLookedAt = tBatches > 0;
    return *reader;
}

}  // namespace

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue) {
    static std::mutex readerMutex;  // one reader for every thread
    const std::lock_guard<std::mutex> lock(readerMutex);
    const QVariant v = Reader().value(path(appName, section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& value) {
    {
        QSettings s(privateStorePath(), QSettings::IniFormat);
        s.setValue(path(appName, section, key), value);
    }
    ++gWrites;
    tLookedAt = false;  // the file was written: the next read looks again
}

void DeleteSetting(const QString& appName, const QString& section, const QString& key) {
    {
        QSettings s(privateStorePath(), QSettings::IniFormat);
        s.remove(path(appName, section, key));
    }
    ++gWrites;
    tLookedAt = false;
}

std::uint64_t SettingsWriteCount() { return gWrites.load(); }

SettingsReadBatch::SettingsReadBatch() { ++tBatches; }
SettingsReadBatch::~SettingsReadBatch() {
    if (--tBatches == 0) tLookedAt = false;
}

}  // namespace platform
