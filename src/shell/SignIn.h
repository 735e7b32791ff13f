#pragma once
// The user checks of the sign-in window against the subscriber database: a customer's order
// login (table customer) or a staff user's login (table local_user). A successful check fills the
// session customer or staff part of SessionState.
#include <QString>

namespace shell {

// True when exactly one customer has that login id (any case) and password. Two or more show
// the duplicate box naming the subscriber (membName) and count as a failure.
bool CustLogin(const QString& userId, const QString& password, const QString& membName);
// True when a listed staff user has that login id and the password in plain text or as SHA-256.
bool StaffLogin(const QString& userId, const QString& password);
// The schema version of the subscriber database (dbversion 'main'), 0 without a row.
int ReadDBVersion();

}  // namespace shell
