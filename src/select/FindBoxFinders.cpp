/*
 * Forwards the lookups declared by controls::FindBoxFinders to the free functions of the same
 * names in this namespace, so the controls reach them through an interface. The adapter holds no
 * data of its own, and arguments and results pass through unchanged.
 */
#include "select/FindBoxFinders.h"

#include "controls/FindBoxFinders.h"
#include "select/modFindPick.h"

namespace selection {
namespace {

class SelectionFinders : public controls::FindBoxFinders {
  public:
    QString FindCustomer(const QString& searchWord, QString& code, const QString& filter,
                         QWidget* anchor, int hPos, bool silent, QWidget* owner) override {
        // The selection:: qualifier is required: inside the class the plain name finds this member
        // first, and the call would recurse without end. The same holds for the forwards below.
        return selection::FindCustomer(searchWord, code, filter, anchor, hPos, silent, owner);
    }
    QString FindProduct(const QString& searchWord, QString& code, QWidget* anchor, int hPos,
                        bool silent, bool raw, const QString& param, QWidget* owner) override {
        return selection::FindProduct(searchWord, code, anchor, hPos, silent, raw, param, owner);
    }
    QString FindConstSite(const QString& searchWord, QString& code, QWidget* anchor, int hPos,
                          bool silent, const QString& param, QWidget* owner,
                          bool pickOnly) override {
        return selection::FindConstSite(searchWord, code, anchor, hPos, silent, param, owner,
                                        pickOnly);
    }
    QString FindStub1(const QString& searchWord, QString& code) override {
        return selection::FindStub1(searchWord, code);
    }
    QString FindStub2(const QString& searchWord, QString& code) override {
        return selection::FindStub2(searchWord, code);
    }
    std::optional<QString> GetCustName(const QString& code, bool alias) override {
        // Passed on as an optional, so no value stays distinct from an empty name; the plain
        // QString lookups below cannot express that.
        return selection::GetCustName(code, alias);
    }
    QString GetNameStub1(const QString& code) override { return selection::GetNameStub1(code); }
    QString GetNameStub2(const QString& code) override { return selection::GetNameStub2(code); }
    QString GetNameStub3(const QString& code) override { return selection::GetNameStub3(code); }
};

}  // namespace

void InstallFindBoxFinders() {
    // The temporary unique_ptr hands over ownership; no pointer to the object is kept here.
    controls::SetFindBoxFinders(std::make_unique<SelectionFinders>());
}

}  // namespace selection
