#pragma once
// Registering a new sales customer: the checks of the registration number, the next free
// six-digit code, the duplicate checks, and the customer row written together with its zero
// opening-balance rows (the initial row "000000" and one for every month the business system
// has closed) in one transaction, so that a failure leaves no customer without its balances.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace selection {

// The values typed into the registration dialog.
struct NewCustomer {
    QString compname, compalias, ceoname, loginid, loginpwd, compsn, bigo, status, item, telno1,
        fax, hpno, email;
    bool operator==(const NewCustomer&) const = default;
};

// The box a refused save puts the focus into.
enum class CustBox {
    None, CompName, Alias, CeoName, LoginId, LoginPwd, CompSn, Memo, Status, Item, TelNo, Fax, Mobile, Email, Code
};

struct CustSaveOutcome {
    bool saved = false;
    // Not stored whole (or not known to be), yet the customer row is: the customer table cannot
    // roll back (MyISAM) and kept it when a later write failed. The customer is registered; the
    // box said what is not, or that it cannot be told.
    bool kept = false;
    CustBox focus = CustBox::None;
    QString code;  // the code taken ("" when none could be formed)
    // Whether the customer row is stored could not be told, not even once the box was read: the
    // statement that counts the row this registration wrote (at least 1: stored), and what it
    // wrote. The next save looks it up first.
    QString lookup;
    NewCustomer written;
};

// Whether the customer row that a registration's look-up counts is stored, read once the server
// answers again; none while it cannot be read.
std::optional<bool> RegistrationStored(const QString& lookup);
// The box that says a registration's look-up could not be made, and that the next save makes it.
void TellRegistrationNotChecked();

// The alias a blank alias becomes: the company name without its company-form marks, or the
// name itself when nothing else is left.
QString AliasFromName(const QString& compname);

// The office a registered customer belongs to, whatever office the session signed in to. The
// duplicate checks look there and in the session's office: a name or number already held by a
// customer of either is refused.
inline constexpr int kRegisteredCustOffice = 0;

// The statements of a registration.
QString CustInsertSql(const NewCustomer& c, const QString& code, const QString& regdate);
QString CustBaseInsertSql(const QString& yyyymm, const QString& code);
QString ClosedMonthsSql();

// The steps of a save after the required boxes were checked: the characters the database cannot
// hold, the number check, the code, the duplicates (company name, alias and number within the
// office the row is written to, kRegisteredCustOffice, and the session's office sessionOffice;
// the login id in every office, without regard to case), the code check and the writes.
// Every refusal and failure shows one box; the outcome says which box takes the focus. From the
// code's read on, the save is one action (db::Action): a duplicate, a failed read or write, or a
// COMMIT whose answer was lost and could not be looked up ends it with the action's one box, and
// nothing is written; a lost COMMIT that is looked up is told stored or not stored. saved is true
// only when the database holds the customer and its balances. The login id and password are
// stored in upper case.
CustSaveOutcome SaveNewCustomer(NewCustomer c, int sessionOffice, const QDate& today);

}  // namespace selection
