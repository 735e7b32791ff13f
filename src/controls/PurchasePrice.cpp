/*
 * Fits a typed price to the product price columns using text and digit counts only, so no binary
 * rounding enters. ReadPriceRoom supplies the limits, PriceRefusal tests a price against them, and
 * PriceForStatement writes the digits out without testing them, so the refusal check has to come
 * first.
 */
#include "controls/PurchasePrice.h"

#include <QRegularExpression>
#include <algorithm>

#include "controls/TextFormat.h"
#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"

namespace controls {

namespace {

// The typed price split into its digits: leading zeros and trailing decimal zeros left out.
NumberParts PriceParts(const QString& price) {
    NumberParts p;
    // Text that does not read as a number counts as a plain 0. Otherwise "0012.500" becomes "12"
    // and "5", and one integer digit is kept.
    if (!ReadsAsNumber(price, &p)) return NumberParts{false, QStringLiteral("0"), QString()};
    while (p.intDigits.size() > 1 && p.intDigits.startsWith(QLatin1Char('0'))) p.intDigits.remove(0, 1);
    while (p.fracDigits.endsWith(QLatin1Char('0'))) p.fracDigits.chop(1);
    return p;
}

}  // namespace

std::optional<PriceRoom> ReadPriceRoom() {
    static const QRegularExpression decimalType(
        QStringLiteral("^\\s*(?:decimal|numeric)\\s*\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"),
        QRegularExpression::CaseInsensitiveOption);
    PriceRoom room;
    bool known = false;
    try {
        db::RecordsetPtr rs;
        if (!db::Read(rs, QStringLiteral("SHOW COLUMNS FROM product_d")).ok() || !rs) {
            db::CloseRS(rs);
            return std::nullopt;
        }
        for (; !rs->EOF_(); rs->MoveNext()) {
            const QString name = rs->Fields(0).Value().toLower();
            if (name != QLatin1String("buyprice") && name != QLatin1String("saleprice")) continue;
            const QRegularExpressionMatch m = decimalType.match(rs->Fields(1).Value());
            // A column of another type gives 0 here and sets no limit.
            const int precision = m.hasMatch() ? m.captured(1).toInt() : 0;
            if (precision <= 0) continue;
            // DECIMAL(10) has no second group, which reads as scale 0.
            const int scale = m.captured(2).toInt();
            const PriceRoom r{precision - scale, scale};
            // The minima are taken separately: DECIMAL(18,2) and DECIMAL(12,4) give 8 integer
            // digits and 2 decimals. The first column found replaces the defaults, so they never
            // narrow it.
            room = known ? PriceRoom{std::min(room.intDigits, r.intDigits), std::min(room.scale, r.scale)} : r;
            known = true;
        }
        db::CloseRS(rs);
    } catch (const platform::AppError&) {
        // No session connection: the columns as this system knows them.
    }
    return room;
}

QString PriceRefusal(const QString& price, const PriceRoom& room) {
    const NumberParts p = PriceParts(price);
    // "-0.00" counts as zero and is not refused for its sign.
    const bool zero = p.intDigits == QLatin1String("0") && p.fracDigits.isEmpty();
    if (p.negative && !zero) return QStringLiteral("매입가에 마이너스를 입력할 수 없습니다.");
    // A lone "0" takes no integer room, so 0.5 fits even a column without integer digits.
    if (p.intDigits.size() > room.intDigits && p.intDigits != QLatin1String("0")) {
        const QString largest = (room.intDigits > 0 ? QString(room.intDigits, QLatin1Char('9')) : QStringLiteral("0")) +
                                (room.scale > 0 ? QLatin1Char('.') + QString(room.scale, QLatin1Char('9')) : QString());
        return QStringLiteral("매입가는 ") + FormatNumberText(largest, true, room.scale) +
               QStringLiteral(" 까지 입력할 수 있습니다.");
    }
    // Trailing zeros are already gone: with scale 2, "1.500" passes and "1.505" is refused.
    if (p.fracDigits.size() > room.scale)
        return QStringLiteral("매입가는 소수점 이하 %1자리까지 입력할 수 있습니다.").arg(room.scale);
    return QString();
}

QString PriceForStatement(const QString& price) {
    const NumberParts p = PriceParts(price);
    const bool zero = p.intDigits == QLatin1String("0") && p.fracDigits.isEmpty();
    return (p.negative && !zero ? QStringLiteral("-") : QString()) + p.intDigits +
           (p.fracDigits.isEmpty() ? QString() : QLatin1Char('.') + p.fracDigits);
}

}  // namespace controls
