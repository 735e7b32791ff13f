#include "select/LensOrdData.h"

#include <algorithm>

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"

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

QString LensOrdDataMaxCharsQuery() {
    return QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS"
                          " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'ordbook_d' AND COLUMN_NAME = 'bigo'");
}

int LensOrdDataMaxChars(db::StatementOutcome* failed) {
    db::RecordsetPtr rs;
    int chars = 0;
    try {
        // A read: quiet, its caller tells a failure, in words that say nothing of changes. The
        // dialog reads inside the order window's action for the line: the read is a unit of its
        // own, which leaves that action as it was.
        db::Action unit(db::Action::Unit::OwnRead);
        const db::ReadOnlyAction readOnly;
        const db::StatementOutcome o = db::Read(rs, LensOrdDataMaxCharsQuery(), true);
        if (!o.ok()) {
            db::CloseRS(rs);
            if (failed) *failed = o;
            return -1;
        }
        if (rs && !rs->EOF_()) {
            bool ok = false;
            const long long n = (*rs)[0].toLongLong(&ok);
            if (ok && n > 0) chars = int(std::min<long long>(n, 32767));
        }
    } catch (const platform::AppError&) {
        // No session connection: no limit known; the order window checks again before it writes.
    }
    db::CloseRS(rs);
    return chars;
}

QString LensOrdDataTooLongText(int maxChars, int length) {
    return QStringLiteral("렌즈주문 내용이 너무 길어 저장할 수 없습니다.\r\n\r\n") +
           QStringLiteral("최대 %1자까지 저장할 수 있으며, 입력한 내용은 칸 사이 구분 기호 %2자를 포함하여 %3자입니다.\r\n")
               .arg(maxChars)
               .arg(kLensFieldCount - 1)
               .arg(length) +
           QStringLiteral("비고나 값을 %1자 이상 줄인 뒤 다시 저장하세요.").arg(length - maxChars);
}

LensCell LensFieldCell(int field) {
    if (field >= 1 && field <= 7) return {field + 1, 1};
    if (field >= 8 && field <= 14) return {field - 6, 2};
    return {field - 15 + 6, 4};  // 15 to 17
}

}  // namespace selection
