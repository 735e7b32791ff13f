#pragma once
// Staff users' rights to single features of the client (menus, reports, the display of purchase
// prices). Every feature the client asks about is registered in app_menu so that the
// wholesaler's software can grant it; grants are rows of priv_menu. Staff code "00" is the
// administrator.
#include <QString>

namespace db {

enum PrivMode : int { PrivCheck = 0, PrivRevoke = 1, PrivGrant = 2 };

// Registers the feature (or refreshes its description), grants a newly registered feature to
// every shown staff user when grantAll is -1, and then, in mode 0, answers whether userCode (the
// session's staff user when "") may use it; modes 1 and 2 revoke or grant it for the session's
// staff user. Answers False in modes 1 and 2 and with registerOnly; True when the check failed
// with an error, so that a feature is not withheld by a fault.
bool PassAuthority(QString menuName, QString description, int mode = PrivCheck,
                   const QString& userCode = QString(), int showMsg = 0, int registerOnly = 0,
                   long grantAll = 0);

// Whether userCode holds the right to the feature menuId. Not strict, the administrator passes
// and a denial shows the message when showMsg is set.
bool CheckMenuPriv(const QString& userCode, long menuId, const QString& description, int strict,
                   int showMsg);

}  // namespace db
