#pragma once
// Text rules of the customer data: telephone numbers written with hyphens, and the checks of a
// resident or foreigner registration number and of a business registration number. Pure
// functions; nothing here reads the database or shows a window.
#include <QString>
#include <QStringList>

namespace selection {

// The telephone number with hyphens: "02" or a three-character area code (a text of more than
// eight characters beginning with "0"), the middle part and the last four characters. A text
// with other characters than digits is reduced to its digits and asterisks (masked digits)
// first; five characters or fewer stay as they are.
QString HyphenTelNo(const QString& text);

// True for an acceptable resident or foreigner registration number (13 digits, hyphens
// ignored), including the placeholder of thirteen nines.
bool IDNo_Check(const QString& number);

// True for an acceptable business registration number (10 digits, hyphens ignored), or one of
// the numbers of BizNoExceptions() whose check digit fails.
bool BizNo_Check(const QString& number);

// Business registration numbers accepted although their check digit fails (digits only). The
// list is empty unless a caller sets it.
QStringList& BizNoExceptions();

}  // namespace selection
