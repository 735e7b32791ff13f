#pragma once
// Fillers of the code lists that the product, report and selection windows filter by: product
// classes, offices and storehouses. Each item shows a name and carries the row's code, which the
// caller reads back from the combo. A filler whose read fails leaves the list as it was and gives
// false; the read's box has told the failure.
#include <QString>

#include "db/CodeListTarget.h"

namespace db {

// Large, middle and (when small is given) small classes; the middle and small lists are narrowed
// to the class chosen in the list above them. Index 0 counts as no class chosen.
bool FillPClassCombos(CodeListTarget& big, CodeListTarget& middle, CodeListTarget* small,
                      bool withFirstItem, int selIndex);
// The classes of one level (0 large, 1 middle, 2 small), optionally those whose path begins with
// prefix.
bool FillPClassCombo(CodeListTarget& combo, bool withFirstItem, int selIndex, int level,
                     const QString& prefix = QString());
// All classes as an indented tree (or only the small classes), each carrying the leading part of
// its class path as code. An empty firstItem gives "[전체 분류]".
bool FillPClassTreeCombo(CodeListTarget& combo, bool withFirstItem, int selIndex, bool smallOnly,
                         const QString& firstItem = QString());
// The offices; the session office is selected when it is listed.
bool FillOfficeCombo(CodeListTarget& combo, bool withAll);
// The shown storehouses, or those of one office when ocode is above 0. selCode -1 selects the
// all-storehouses item when it is offered, else the staff user's default storehouse. kind 1
// (outsourcing storehouses) warns when the list is empty.
bool FillStorehouseCombo(CodeListTarget& combo, bool withAll, int selCode, long listWidth,
                         long kind = 0, int ocode = 0);

}  // namespace db
