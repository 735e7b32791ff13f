#pragma once
// The class, office and storehouse list fillers of the database layer, called with code combos.
// A fill whose read fails leaves the combo as it was and gives false (the read's box told it).
#include "controls/YQCombo.h"
#include "db/modListFill.h"

namespace controls {

bool FillPClassCombos(YQCombo& big, YQCombo& middle, YQCombo* small, bool withFirstItem,
                      int selIndex);
bool FillPClassCombo(YQCombo& combo, bool withFirstItem, int selIndex, int level,
                     const QString& prefix = QString());
// The same lists, read once for the session's work and then filled from what was read: the class
// lists answer the same on every search of a session, and a window that opens for each search
// would otherwise read them every time (db::SessionOption says when they are read again).
bool FillPClassCombosKept(YQCombo& big, YQCombo& middle, bool withFirstItem, int selIndex);
bool FillPClassComboKept(YQCombo& combo, bool withFirstItem, int selIndex, int level,
                         const QString& prefix = QString());
bool FillPClassTreeCombo(YQCombo& combo, bool withFirstItem, int selIndex, bool smallOnly,
                         const QString& firstItem = QString());
bool FillOfficeCombo(YQCombo& combo, bool withAll);
bool FillStorehouseCombo(YQCombo& combo, bool withAll, int selCode, long listWidth, long kind = 0,
                         int ocode = 0);

}  // namespace controls
