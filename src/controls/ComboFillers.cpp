#include "controls/ComboFillers.h"

namespace controls {

void FillPClassCombos(YQCombo& big, YQCombo& middle, YQCombo* small, bool withFirstItem,
                      int selIndex) {
    YQComboTarget b(&big), m(&middle);
    if (!small) {
        db::FillPClassCombos(b, m, nullptr, withFirstItem, selIndex);
        return;
    }
    YQComboTarget s(small);
    db::FillPClassCombos(b, m, &s, withFirstItem, selIndex);
}

void FillPClassCombo(YQCombo& combo, bool withFirstItem, int selIndex, int level,
                     const QString& prefix) {
    YQComboTarget t(&combo);
    db::FillPClassCombo(t, withFirstItem, selIndex, level, prefix);
}

void FillPClassTreeCombo(YQCombo& combo, bool withFirstItem, int selIndex, bool smallOnly,
                         const QString& firstItem) {
    YQComboTarget t(&combo);
    db::FillPClassTreeCombo(t, withFirstItem, selIndex, smallOnly, firstItem);
}

void FillOfficeCombo(YQCombo& combo, bool withAll) {
    YQComboTarget t(&combo);
    db::FillOfficeCombo(t, withAll);
}

void FillStorehouseCombo(YQCombo& combo, bool withAll, int selCode, long listWidth, long kind,
                         int ocode) {
    YQComboTarget t(&combo);
    db::FillStorehouseCombo(t, withAll, selCode, listWidth, kind, ocode);
}

}  // namespace controls
