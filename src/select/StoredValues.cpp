#include "select/StoredValues.h"

#include <QRegularExpression>

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/Messages.h"

namespace selection {

bool RefuseUnstorableText(const QString& label, const QString& text) {
    const QStringList chars = platform::UnmappableCharacters(text);
    if (chars.isEmpty()) return false;
    platform::MsgInfo(QStringLiteral("[") + label + QStringLiteral("]에 저장할 수 없는 문자가 있습니다: ") +
                      chars.join(QLatin1Char(' ')) + QStringLiteral("\r\n\r\n") +
                      QStringLiteral("이 문자를 지우거나 다른 문자로 바꾸어 입력해 주십시오."));
    return true;
}

ColumnSize ColumnSizeOfType(const QString& type) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\w+)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    ColumnSize s;
    const QRegularExpressionMatch m = re.match(type);
    if (!m.hasMatch()) return s;
    const QString kind = m.captured(1).toLower();
    if (kind == QLatin1String("char") || kind == QLatin1String("varchar")) {
        s.chars = m.captured(2).toInt();
    } else if (kind == QLatin1String("decimal") || kind == QLatin1String("numeric")) {
        s.precision = m.captured(2).toInt();
        s.scale = m.captured(3).toInt();
    }
    return s;
}

QHash<QString, ColumnSize> ReadColumnSizes(const QString& table) {
    QHash<QString, ColumnSize> sizes;
    try {
        db::RecordsetPtr rs;
        if (db::OpenRSQuiet(rs, QStringLiteral("SHOW COLUMNS FROM ") + table) < 0 || !rs) return sizes;
        for (; !rs->EOF_(); rs->MoveNext())
            sizes.insert(rs->Fields(0).Value().toLower(), ColumnSizeOfType(rs->Fields(1).Value()));
        db::CloseRS(rs);
    } catch (const platform::AppError&) {
        // No session connection: nothing is known, and the caller keeps its own limits.
    }
    return sizes;
}

}  // namespace selection
