#pragma once
// The balance a customer carries into a day, from the month balances and the goods and money
// records that the business system keeps.
#include <QString>

namespace db {

// What the customer owes or is owed at the start of `date` ("yyyy-mm-dd"): kind 0 the payable
// balance (purchases and payments), kind 1 the receivable balance (sales and receipts). The
// starting point is the latest month present in cust_base for any customer, not after the date's
// month, plus the goods and minus the money (with discounts) from that month's first day to the
// day before. An error is shown in a box and gives the sum reached so far.
// With failed given, *failed tells whether the balance could not be worked out; a statement that
// failed then ends the routine with the query layer's box alone, without a second box of its own.
double GetCustPrev(const QString& date, const QString& ccode, long kind, bool* failed = nullptr);

}  // namespace db
