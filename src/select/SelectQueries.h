#pragma once
// The statements of the customer and construction-site windows: the customer search, the office
// names of the all-offices list, the site search, and the site insert, update and usage test.
// Every text value goes between quotes through SQLStr.
#include <QString>
#include <QStringList>

namespace selection {

// ---- customer search ----

struct CustSelState {
    int part = 0;             // 0 purchase, 1 sales, 2 both
    int makeType = -1;        // above 0: only customers of that make type
    int office = 0;           // 0 all offices
    bool partFilter = false;  // the part condition instead of the person-in-charge condition
};

// The state after a parameter list (fields separated by NUL: part, make type, office, anything
// switching the part filter on); absent fields leave the state as it is. The office starts as the
// session office.
void ApplyCustParams(CustSelState& s, const QString& param);

struct CustSelQuery {
    CustSelState state;
    QString staffCode;      // the session's staff code ("" for a customer login)
    QString findCondition;  // the search-field chooser's condition, "" for none
    int orderBy = 1;        // 0 by code, 1 by name
    QString topClause, limitClause;
};
QString CustSelSql(const CustSelQuery& q);

// The office names by office code from 0 to the highest code, each without blanks and "(주)";
// codes without an office are "".
QStringList LoadOfficeNames();
QString OfficeDisplayName(const QString& compname);

// ---- construction sites ----

struct ConstSelQuery {
    QString custCode;  // "" = the sites of the office
    int office = 0;
    bool hideCompleted = false;
    QString today;  // yyyy-MM-dd
    QString findCondition;
    QString topClause, limitClause;
};
QString ConstSelSql(const ConstSelQuery& q);

struct ConstRecord {
    QString ccode, constname, startdate, overdate, bigo, charge, charge2, con_tel, con_fax;
    bool operator==(const ConstRecord&) const = default;
};
QString ConstInsertSql(int office, const ConstRecord& r);
QString ConstUpdateSql(long code, const ConstRecord& r);
// Returns a row when a goods slip, estimate, payment, receipt or order refers to the site.
QString ConstUsageSql(long code);

}  // namespace selection
