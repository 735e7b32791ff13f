#pragma once
// The customer's remaining credit and the daily closing period of online ordering, without a
// window: the arithmetic of the credit shown, the statements it reads, and the closing-time gate
// that compares the server's clock with the option 온주마감시간.
#include <QDate>
#include <QString>
#include <optional>

namespace order {

// ---- credit ----

// A limit applies when the customer has a credit limit, a sales stop, or orders against the
// prepaid balance.
bool CreditLimitApplies(double limit, int saleStop, int prepayMode);
// The room before the open orders: the prepaid money (the negative receivable) in prepaid mode,
// else the limit less the receivable.
double CreditBase(double limit, double balnSale, int prepayMode);
// The room left: the base less the other open orders and the order on screen.
inline double RemainingCredit(double base, double openOrders, double shownTotal) {
    return base - openOrders - shownTotal;
}
// The customer's balances.
QString CreditBalanceQuery(const QString& custCode);
// The amount of the customer's other open orders of one kind dated up to today: the lines on
// which nothing was delivered, with VAT where the customer adds it; ordNo (when not 0) is left out.
QString OpenOrdersQuery(const QString& custCode, int ordPart, long ordNo, const QDate& today);

// ---- daily closing period ----

// The period of the option 온주마감시간: "HH:MM~HH:MM", blanks around each time ignored.
struct ClosingPeriod {
    bool configured = false;  // the option is not empty
    bool valid = false;       // two times joined by "~"
    QString start, end;       // as written, without the blanks
    int startMin = 0, endMin = 0;
    QString Caption() const { return start + QStringLiteral(" ~ ") + end; }
};
ClosingPeriod ParseClosingPeriod(const QString& option);
// Minutes since midnight of an "HH:MM" text; -1 when it is not such a time.
int MinutesOf(const QString& hhmm);

// One check of the gate.
struct ClosingCheck {
    bool closed = false;      // writes are refused now
    bool showPeriod = false;  // the period label is shown, with caption
    QString caption;
    bool askNotice = false;   // the advance notice is asked (before any message below)
    QString message;          // an information box to show: the period began or ended
};
// The gate: inClosing is the window's memory that it has announced the closing. The period is
// closed from its start up to (not including) its end, in minutes of one day; a period whose start
// lies after its end never closes. The advance notice is asked only when wanted (the start-up
// check with the notice setting on) and the period has not ended. An option that is not two times,
// or a server time that could not be read, leaves the gate as it was.
ClosingCheck CheckClosing(const QString& option, const QString& serverTime, bool wantNotice, bool& inClosing);

// ---- the reads of a line edit's guard ----

// What the guard of one line edit asks the server, read together in one statement at the start
// of the edit: the stored state of the shown order, the server's time and date, the closing
// option and whether the session customer has an ordering login. Each field holds the text its
// own read would give ("" for no row).
struct LineGuardReads {
    QString ordState;                      // asked for a shown order only
    QString serverTime;                    // DATE_FORMAT(NOW(), '%H:%i')
    std::optional<QString> closingOption;  // nullopt: the options table has no row for it yet
    QString serverDate;                    // CURDATE()
    QString loginCount;                    // customers with the code and a login; asked for a customer only
};
// The one statement: ordNo 0 leaves out the order's state, an empty custCode the login count.
QString LineGuardReadsQuery(long ordNo, const QString& custCode, const QString& closingOptionName);
// Runs it on the read connection; nullopt when it failed (quietly: the caller then reads each
// value the usual way, which reports as it always does).
std::optional<LineGuardReads> ReadLineGuards(long ordNo, const QString& custCode, const QString& closingOptionName);

// The texts of the gate.
QString ClosingNoticeQuestion(const QString& option);
extern const char* const kClosingBegun;
extern const char* const kClosingEnded;

}  // namespace order
