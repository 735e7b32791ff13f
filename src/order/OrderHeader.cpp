#include "order/OrderHeader.h"

#include <algorithm>

#include "db/modMySQL_Func.h"
#include "order/OrderSql.h"
#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/Messages.h"

namespace order {

QString HeaderFieldColumn(int index) {
    switch (index) {
    case 0: return QStringLiteral("shop_receiver_phone01");
    case 1: return QStringLiteral("shop_receiver_zipcode");
    case 2: return QStringLiteral("shop_receiver_address");
    case 3: return QStringLiteral("shop_memo");
    case 4: return QStringLiteral("shop_receiver_phone02");
    case 5: return QStringLiteral("bigo");
    case 7: return QStringLiteral("shop_receiver_uname");
    default: return QString();
    }
}

int HeaderFieldLength(int index) {
    switch (index) {
    case 0: return 30;   // shop_receiver_phone01
    case 1: return 10;   // shop_receiver_zipcode
    case 2: return 200;  // shop_receiver_address
    case 3: return 200;  // shop_memo
    case 4: return 30;   // shop_receiver_phone02
    case 5: return 200;  // bigo
    case 7: return 60;   // shop_receiver_uname
    default: return 0;
    }
}

QString HeaderLengthsQuery() {
    QStringList columns;
    for (int i = 0; i < 8; ++i)
        if (!HeaderFieldColumn(i).isEmpty()) columns << db::SQLQuote(HeaderFieldColumn(i));
    return QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS"
                          " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'ordbook_m' AND COLUMN_NAME IN (") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(")");
}

std::array<int, 8> HeaderFieldLengths() {
    std::array<int, 8> lengths{};
    for (int i = 0; i < 8; ++i) lengths[size_t(i)] = HeaderFieldLength(i);
    db::RecordsetPtr rs;
    try {
        if (db::OpenRSQuiet(rs, HeaderLengthsQuery()) <= 0 || !rs) {
            db::CloseRS(rs);
            return lengths;
        }
    } catch (const platform::AppError&) {
        return lengths;  // no connection: the fixed lengths
    }
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        bool ok = false;
        const long long n = (*rs)[1].toLongLong(&ok);
        if (!ok || n <= 0) continue;  // not a text column: no limit known
        for (int i = 0; i < 8; ++i)
            if (HeaderFieldColumn(i).compare((*rs)[0], Qt::CaseInsensitive) == 0)
                lengths[size_t(i)] = int(std::min<long long>(n, 32767));
    }
    db::CloseRS(rs);
    return lengths;
}

int LineRemarkLength() {
    db::RecordsetPtr rs;
    try {
        if (db::OpenRSQuiet(rs, QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE "
                                               "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'ordbook_d' AND COLUMN_NAME = "
                                               "'bigo'")) <= 0 ||
            !rs) {
            db::CloseRS(rs);
            return 0;
        }
    } catch (const platform::AppError&) {
        return 0;  // no connection: not known
    }
    bool ok = false;
    const long long n = (*rs)[0].toLongLong(&ok);
    db::CloseRS(rs);
    return ok && n > 0 ? int(std::min<long long>(n, 32767)) : 0;
}

bool TextStorable(const QString& text) {
    const QStringList lost = platform::UnmappableCharacters(text);
    if (lost.isEmpty()) return true;
    platform::MsgInfo(QStringLiteral("다음 문자는 저장할 수 없습니다.\r\n\r\n") + lost.join(QLatin1Char(' ')) +
                      QStringLiteral("\r\n\r\n해당 문자를 빼고 다시 입력하세요."));
    return false;
}

QString StorablePart(const QString& text) {
    QString kept = text;
    for (const QString& c : platform::UnmappableCharacters(text)) kept.remove(c);
    return kept;
}

QString ReceiverOrderQuery(const QString& ordNo) {
    // The number is written by the program, never as handed over.
    bool ok = false;
    const qlonglong n = ordNo.trimmed().toLongLong(&ok);
    if (!ok) return QString();
    return QStringLiteral("SELECT * FROM ordbook_m WHERE ordno = ") + QString::number(n);
}

}  // namespace order
