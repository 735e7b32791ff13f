#pragma once
// The footer of the remaining-orders printout: the session customer's balance of the day, read in
// one statement from the customer's current purchase balance and today's purchases and payments.
#include <QString>
#include <optional>

namespace reports {

struct DayBalance {
    double current = 0;  // the current purchase balance (금일금액)
    double bought = 0;   // today's purchases (당일매출)
    double paid = 0;     // today's payments with discounts and points (입금)
    double previous() const { return current - bought + paid; }  // 전일금액
};

QString DayBalanceSql(const QString& custCode, int officeCode, const QString& today);
// nullopt when the statement failed (the database layer has shown its box).
std::optional<DayBalance> ReadDayBalance(const QString& custCode, int officeCode, const QString& today);
// "전일금액 : 850,000, 당일매출 : 200,000, 입금 : 50,000, 금일금액 : 1,000,000"
QString DayBalanceFooter(const DayBalance& b);

}  // namespace reports
