/*
 * Splits a comma-separated config value into ids and tests membership; the list is built again at
 * each call.
 */
#include "order/SubscriberLists.h"

#include "platform/Config.h"

namespace order {

QStringList SubscriberList(const char* key) {
    QStringList ids;
    const QString v = platform::ConfigValue(QStringLiteral("subscribers"), QString::fromLatin1(key));
    for (const QString& s : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = s.trimmed();
        if (!id.isEmpty()) ids << id;
    }
    return ids;
}

bool InSubscriberList(const char* key, const QString& id) {
    const QString wanted = id.trimmed();
    // A blank id belongs to no list, so switches stay off while the session has no id.
    if (wanted.isEmpty()) return false;
    return SubscriberList(key).contains(wanted, Qt::CaseInsensitive);
}

}  // namespace order
