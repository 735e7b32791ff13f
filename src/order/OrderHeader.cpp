/*
 * Maps the header text boxes to their ordbook_m columns and finds how many characters each column
 * takes. Reading the limits starts from the fixed lengths and overwrites them with what the
 * database's column definitions report, so a caller gets either a full set or, when the read
 * fails, nothing. The other functions work on text alone: two deal with characters that CP949
 * cannot store, one builds the query for a receiver's earlier order.
 */
#include "order/OrderHeader.h"

#include <algorithm>

#include "db/modMySQL_Func.h"
#include "order/OrderSql.h"
#include "platform/AppError.h"
#include "platform/Cp949.h"
#include "platform/Messages.h"

namespace order {

// The indexes here must stay in step with HeaderFieldLength. An empty name also keeps a box out of
// the limits query.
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

QString TextColumnLimitsQuery() {
    QStringList columns;
    for (int i = 0; i < 8; ++i)
        if (!HeaderFieldColumn(i).isEmpty()) columns << db::SQLQuote(HeaderFieldColumn(i));
    return QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS"
                          " WHERE TABLE_SCHEMA = DATABASE() AND ((TABLE_NAME = 'ordbook_m' AND COLUMN_NAME IN (") +
           columns.join(QStringLiteral(", ")) +
           QStringLiteral(")) OR (TABLE_NAME = 'ordbook_d' AND COLUMN_NAME = 'bigo'))");
}

TextColumnLimits FixedTextColumnLimits() {
    TextColumnLimits limits;
    for (int i = 0; i < 8; ++i) limits.header[size_t(i)] = HeaderFieldLength(i);
    return limits;
}

std::optional<TextColumnLimits> ReadTextColumnLimits(bool quiet) {
    // Set first, so a column the result leaves out keeps its fixed length.
    TextColumnLimits limits = FixedTextColumnLimits();
    db::RecordsetPtr rs;
    try {
        if (!db::Read(rs, TextColumnLimitsQuery(), quiet).ok() || !rs) {
            db::CloseRS(rs);
            return std::nullopt;
        }
    } catch (const platform::AppError&) {
        return std::nullopt;  // no connection
    }
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        bool ok = false;
        const long long n = (*rs)[2].toLongLong(&ok);
        if (!ok || n <= 0) continue;  // not a text column: no limit known
        // LONGTEXT reports 4294967295, more than an int holds, hence the 64-bit read and the cap
        // at 32767; a VARCHAR(200) stays 200.
        const int chars = int(std::min<long long>(n, 32767));
        if ((*rs)[0].compare(QLatin1String("ordbook_d"), Qt::CaseInsensitive) == 0) {
            limits.lineRemark = chars;
            continue;
        }
        // Box 6 has an empty name and matches no returned column, so its limit stays 0.
        for (int i = 0; i < 8; ++i)
            if (HeaderFieldColumn(i).compare((*rs)[1], Qt::CaseInsensitive) == 0) limits.header[size_t(i)] = chars;
    }
    db::CloseRS(rs);
    return limits;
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
    // Each remove drops every occurrence of that character, so repeats in the list do no harm.
    for (const QString& c : platform::UnmappableCharacters(text)) kept.remove(c);
    return kept;
}

QString ReceiverOrderQuery(const QString& ordNo) {
    // The number is written by the program, never as handed over.
    bool ok = false;
    // Parsing the number and printing it again turns " 0012 " into 12; text such as 12a fails and
    // gives no query.
    const qlonglong n = ordNo.trimmed().toLongLong(&ok);
    if (!ok) return QString();
    return QStringLiteral("SELECT * FROM ordbook_m WHERE ordno = ") + QString::number(n);
}

}  // namespace order
