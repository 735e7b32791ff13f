#include "controls/ComboFillers.h"

#include <QHash>
#include <vector>

#include "db/Options.h"
#include "db/SessionState.h"
#include "platform/Settings.h"

namespace controls {

namespace {

// A code list that keeps what a filler put into it, to be put into a combo again later.
class RecordedList : public db::CodeListTarget {
  public:
    void Clear() override {
        items.clear();
        index = -1;
    }
    void AddItem(const QString& item, const QString& code) override { items.push_back({item, code}); }
    int ListCount() const override { return int(items.size()); }
    int ListIndex() const override { return index; }
    void SetListIndex(int i) override { index = i; }
    int NewIndex() const override { return int(items.size()) - 1; }
    void SetListSize(long w, long h) override {
        width = w;
        height = h;
    }
    QString Text() const override { return index >= 0 && index < ListCount() ? items[size_t(index)].first : QString(); }

    // Fills the combo as the filler fills it, with the entry selIndex selected (the first when
    // there is no such entry).
    void PutInto(YQCombo& combo, int selIndex) const {
        YQComboTarget t(&combo);
        // A combo that holds these entries already (the list put into it before) keeps them:
        // emptying and filling it again costs more than the comparison. The entry is selected
        // all the same, as after a fill.
        if (!Holds(combo)) {
            t.Clear();
            for (const auto& [item, code] : items) t.AddItem(item, code);
        }
        if (selIndex < ListCount())
            t.SetListIndex(selIndex);
        else if (ListCount() > 0)
            t.SetListIndex(0);
        if (width >= 0) t.SetListSize(width, height);
    }
    bool Holds(const YQCombo& combo) const {
        if (combo.ListCount() != ListCount()) return false;
        for (int i = 0; i < ListCount(); ++i)
            if (combo.List(i) != items[size_t(i)].first || combo.List2(i) != items[size_t(i)].second) return false;
        return true;
    }
    std::vector<std::pair<QString, QString>> items;
    int index = -1;
    long width = -1, height = -1;
};


}  // namespace

bool FillPClassComboKept(YQCombo& combo, bool withFirstItem, int selIndex, int level, const QString& prefix) {
    static db::SessionKept<RecordedList> kept;
    // The per-user sort order of the classes is part of what was read.
    const QString byName = platform::GetSetting(db::gsAppTitle, QStringLiteral("정렬기준"), QStringLiteral("대분류"),
                                                QStringLiteral("0"));
    const QString key = QStringList{QString::number(level), prefix, withFirstItem ? QStringLiteral("1") : QString(),
                                    byName}
                            .join(QChar(u'\0'));
    if (const RecordedList* list = kept.Find(key)) {
        list->PutInto(combo, selIndex);
        return true;
    }
    RecordedList read;
    // Read with the first entry selected; the caller's entry is chosen below. A list that could
    // not be read is not kept (the next fill reads again) and the combo keeps what it showed.
    if (!db::FillPClassCombo(read, withFirstItem, 0, level, prefix)) return false;
    kept.Keep(key, read);
    read.PutInto(combo, selIndex);
    return true;
}

bool FillPClassCombosKept(YQCombo& big, YQCombo& middle, bool withFirstItem, int selIndex) {
    if (!FillPClassComboKept(big, withFirstItem, selIndex, 0)) return false;
    return FillPClassComboKept(middle, withFirstItem, selIndex, 1, big.ListIndex() > 0 ? big.Text().left(2) : QString());
}

bool FillPClassCombos(YQCombo& big, YQCombo& middle, YQCombo* small, bool withFirstItem,
                      int selIndex) {
    YQComboTarget b(&big), m(&middle);
    if (!small) return db::FillPClassCombos(b, m, nullptr, withFirstItem, selIndex);
    YQComboTarget s(small);
    return db::FillPClassCombos(b, m, &s, withFirstItem, selIndex);
}

bool FillPClassCombo(YQCombo& combo, bool withFirstItem, int selIndex, int level,
                     const QString& prefix) {
    YQComboTarget t(&combo);
    return db::FillPClassCombo(t, withFirstItem, selIndex, level, prefix);
}

bool FillPClassTreeCombo(YQCombo& combo, bool withFirstItem, int selIndex, bool smallOnly,
                         const QString& firstItem) {
    YQComboTarget t(&combo);
    return db::FillPClassTreeCombo(t, withFirstItem, selIndex, smallOnly, firstItem);
}

bool FillOfficeCombo(YQCombo& combo, bool withAll) {
    YQComboTarget t(&combo);
    return db::FillOfficeCombo(t, withAll);
}

bool FillStorehouseCombo(YQCombo& combo, bool withAll, int selCode, long listWidth, long kind,
                         int ocode) {
    YQComboTarget t(&combo);
    return db::FillStorehouseCombo(t, withAll, selCode, listWidth, kind, ocode);
}

}  // namespace controls
