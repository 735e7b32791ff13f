#pragma once
// The user checks of the sign-in window against the subscriber database: a customer's order
// login (table customer) or a staff user's login (table local_user). A successful check fills the
// session customer or staff part of SessionState.
#include <QString>

namespace shell {

// The outcome of a check. Failed: the statement itself failed (already reported by the query
// layer, for example a server that cannot be reached); that says nothing about the password.
enum class LoginCheck { Matched, NoMatch, Failed };

// Matched when exactly one customer has that login id (any case) and password. Two or more show
// the duplicate box naming the subscriber (membName) and count as no match.
LoginCheck CustLogin(const QString& userId, const QString& password, const QString& membName);
// Matched when a listed staff user has that login id and the password in plain text or as
// SHA-256.
LoginCheck StaffLogin(const QString& userId, const QString& password);
// Empties the session customer and its office texts (the office code stays: a staff user's own).
// A sign-in that is refused leaves no customer behind for the next one.
void ClearSessionCustomer();
// The schema version of the subscriber database (dbversion 'main'): 0 without a row, and 0 when
// the read failed (the query layer has reported it).
int ReadDBVersion();

}  // namespace shell
