/*
 * Helpers for text that may be empty or null, the last building on the null conversion.
 */
#include "platform/TextUtil.h"

namespace platform {

bool ContainsStr(const QString& text, const QString& part) {
    // QString::contains finds an empty part in any text, so it is ruled out first.
    if (part.isEmpty() || text.isEmpty()) return false;
    return text.contains(part, Qt::CaseSensitive);
}

QString NullToStr(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    return value.toString();
}

QString NameWithNorm(const QString& name, const QVariant& norm) {
    const QString n = NullToStr(norm);
    if (n.isEmpty()) return name;
    return name + QLatin1Char('(') + n + QLatin1Char(')');
}

}  // namespace platform
