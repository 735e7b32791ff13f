#pragma once
// The finders and name lookups that the find box runs, by find type. The selection windows that
// do the searching sit above the input controls, so their side installs the implementation when
// the program starts; until then every search finds nothing and every name is "".
#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace controls {

class FindBoxFinders {
  public:
    virtual ~FindBoxFinders() = default;
    // Find type 0: a customer. filter is the selection window's parameter list.
    virtual QString FindCustomer(const QString& searchWord, QString& code, const QString& filter,
                                 QWidget* anchor, int hPos, bool silent, QWidget* owner);
    // Find type 1: a product; the name followed by "(specification)" unless raw.
    virtual QString FindProduct(const QString& searchWord, QString& code, QWidget* anchor, int hPos,
                                bool silent, bool raw, const QString& param, QWidget* owner);
    // Find type 6: a construction site.
    virtual QString FindConstSite(const QString& searchWord, QString& code, QWidget* anchor,
                                  int hPos, bool silent, const QString& param, QWidget* owner,
                                  bool pickOnly);
    // Find types 2 and 5.
    virtual QString FindStub1(const QString& searchWord, QString& code);
    virtual QString FindStub2(const QString& searchWord, QString& code);
    // Names of a known code: customers (alias or company name), find types 2, 5 and 6. "" when
    // no record has the code; a customer's name is none when its read failed (its box has said
    // so).
    virtual std::optional<QString> GetCustName(const QString& code, bool alias);
    virtual QString GetNameStub1(const QString& code);
    virtual QString GetNameStub2(const QString& code);
    virtual QString GetNameStub3(const QString& code);
};

FindBoxFinders& Finders();
// Installs the finders; nullptr puts back the ones that find nothing.
void SetFindBoxFinders(std::unique_ptr<FindBoxFinders> finders);

}  // namespace controls
