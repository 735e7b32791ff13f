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

// While one is alive, the reads of its thread look at the file once: a window that reads dozens
// of settings in one go (as it loads, as it fills a list) sees the store as it was at the first
// read, as it would within the same instant. The program's own writes are seen at once all the
// same; a change another program makes meanwhile is seen by the reads after the batch.
class SettingsReadBatch {
  public:
    SettingsReadBatch();
    ~SettingsReadBatch();
    SettingsReadBatch(const SettingsReadBatch&) = delete;
    SettingsReadBatch& operator=(const SettingsReadBatch&) = delete;
};

}  // namespace platform
