#include "select/LensOrdData.h"

namespace selection {

QStringList SplitLensOrdData(const QString& text) {
    QStringList f = text.isEmpty() ? QStringList() : text.split(QLatin1Char(';'));
    while (f.size() < kLensFieldCount) f << QString();
    return f.mid(0, kLensFieldCount);
}

QString JoinLensOrdData(const QStringList& fields) {
    QStringList f = fields.mid(0, kLensFieldCount);
    while (f.size() < kLensFieldCount) f << QString();
    return f.join(QLatin1Char(';'));
}

bool LensOrdDataBlank(const QString& text) {
    for (QChar c : text)
        if (c != QLatin1Char(';')) return false;
    return true;
}

LensCell LensFieldCell(int field) {
    if (field >= 1 && field <= 7) return {field + 1, 1};
    if (field >= 8 && field <= 14) return {field - 6, 2};
    return {field - 15 + 6, 4};  // 15 to 17
}

}  // namespace selection
