#pragma once
// The session customer of a staff login: the customer chosen in the order window becomes the
// session's customer, filled from its customer row as a customer's own sign-in fills it, with the
// staff user's office as the office the orders go to.
#include <QString>

namespace order {

// The customer row and the office row read for the session.
QString SessionCustomerQuery(const QString& code);
QString SessionOfficeQuery(int officeCode);

// Makes the customer with that code the session customer and returns its tax mode (taxmode of
// the row). A code without a row (or an empty code, or a failed read) leaves no customer: every
// customer global and the office texts are emptied and -1 is returned, so nothing of the
// previous customer is left behind.
int LoadSessionCustomer(const QString& code);
// Empties the session customer and the office texts.
void ClearSessionCustomer();

}  // namespace order
