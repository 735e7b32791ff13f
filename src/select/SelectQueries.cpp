/*
 * Builds the statements that list customers and that list, insert, change and check the use of
 * constrt records, and loads the office names into a table indexed by office code. Text values are
 * quoted through Q, but topClause, findCondition and limitClause are pasted in as they are, so the
 * caller must hand over finished SQL. Only LoadOfficeNames reads the database; the other functions
 * return text or change the state passed to them.
 */
#include "select/SelectQueries.h"

#include <algorithm>

#include "db/modMySQL_Func.h"
#include "platform/NumberFormat.h"

namespace selection {
namespace {

QString Q(const QString& s) {
    return db::SQLQuote(s);
}
// With 15 significant digits, whole numbers below 1000000000000000 come out in full; from there on
// the text could turn to exponent form.
QString Num(double v) {
    return QString::number(v, 'g', 15);
}

}  // namespace

// Fields are separated by NUL characters, and missing ones leave the state as it was. "3", "1",
// "2" sets part 3, makeType 1 and office 2; a fourth field, even an empty one, turns partFilter
// on. An empty param still splits into one field, so part is overwritten.
void ApplyCustParams(CustSelState& s, const QString& param) {
    const QStringList f = param.split(QChar(u'\0'));
    if (f.size() > 0) s.part = int(platform::Val(f[0]));
    if (f.size() > 1) s.makeType = int(platform::Val(f[1]));
    if (f.size() > 2) s.office = int(platform::Val(f[2]));
    if (f.size() > 3) s.partFilter = true;
}

QString CustSelSql(const CustSelQuery& q) {
    const CustSelState& s = q.state;
    QString sql = QStringLiteral("SELECT ") + q.topClause +
                  QStringLiteral("c.code, c.code2, c.compname, c.compalias, c.ceoname, c.ocode") +
                  QStringLiteral(
                      ", c.telno1, c.hpno, c.addr1, c.addr2, c.bigo, u.name AS rname, c.gcode, "
                      "g.name AS gname");
    // Left joins keep customers without a matching user or group; their rname or gname is then
    // NULL.
    sql += QStringLiteral(" FROM (") + QStringLiteral(" customer AS c") +
           QStringLiteral(" LEFT JOIN local_user AS u ON c.charge = u.code)") +
           QStringLiteral(" LEFT JOIN custgroup AS g ON c.gcode = g.code");
    sql += QStringLiteral(" WHERE c.hidden = 0");
    // Office 0 means no office limit. The brackets are needed because AND binds tighter than OR:
    // without them a shared customer would get past the hidden test.
    if (s.office != 0)
        sql += QStringLiteral(" AND (c.ocode = ") + QString::number(s.office) +
               QStringLiteral(" OR c.custshare = 1 )");
    // Part 2 lists parts up to 2, part 3 lists only 3, and part 1 lists 1 and 2. The staff
    // condition applies only when partFilter is off, so a staffCode is ignored under a part
    // filter.
    if (s.partFilter) {
        if (s.part == 2)
            sql += QStringLiteral(" AND c.part <= ") + QStringLiteral("2");
        else if (s.part > 2)
            sql += QStringLiteral(" AND c.part = ") + QString::number(s.part);
        else
            sql += QStringLiteral(" AND (c.part = ") + QStringLiteral("2") +
                   QStringLiteral(" OR c.part = ") + QString::number(s.part) + QStringLiteral(")");
    } else if (!q.staffCode.isEmpty()) {
        sql += QStringLiteral(" AND c.charge = ") + Q(q.staffCode);
    }
    if (s.makeType > 0) sql += QStringLiteral(" AND c.maketype = ") + QString::number(s.makeType);
    if (!q.findCondition.isEmpty())
        sql += QStringLiteral(" AND (") + q.findCondition + QStringLiteral(")");
    // Group name comes first; the group code then keeps two groups of the same name apart. orderBy
    // only sorts within a group.
    sql += QStringLiteral(" ORDER BY g.name, c.gcode");
    sql += q.orderBy == 0 ? QStringLiteral(", c.code")
                          : QStringLiteral(", c.compalias, c.compname, c.code");
    sql += q.limitClause;
    return sql;
}

QString OfficeDisplayName(const QString& compname) {
    QString s = compname;
    // Spaces go first so that the company mark is also found when written with spaces inside: "( 주
    // ) AB C" becomes "ABC".
    s.remove(QLatin1Char(' '));
    s.remove(QStringLiteral("(주)"));
    return s;
}

// Descending order puts the highest code first, and that row sizes the table: codes 5, 3 and 1
// give six entries, with 0, 2 and 4 left empty. A failed read or an empty office table gives an
// empty list, so callers must check the size before indexing.
QStringList LoadOfficeNames() {
    QStringList names;
    db::RecordsetPtr rs;
    db::OpenRS(rs, QStringLiteral("SELECT code, compname FROM office ORDER BY code DESC"));
    if (!rs) return names;
    bool first = true;
    for (; !rs->EOF_(); rs->MoveNext()) {
        const int code = int(platform::Val(rs->Fields(0).Value()));
        if (first) {
            // The highest code sizes the table.
            names = QStringList(qsizetype(std::max(code, 0)) + 1, QString());
            first = false;
        }
        // Guards the index: a negative code has no place in the table and is skipped.
        if (code >= 0 && code < names.size())
            names[code] = OfficeDisplayName(rs->Fields(1).Value());
    }
    db::CloseRS(rs);
    return names;
}

QString ConstSelSql(const ConstSelQuery& q) {
    QString sql = QStringLiteral("SELECT ") + q.topClause +
                  QStringLiteral("code, constname, overdate, bigo FROM ") +
                  QStringLiteral("constrt");
    // A customer replaces the office condition, so that customer's records are listed whatever
    // their office.
    if (!q.custCode.isEmpty())
        sql += QStringLiteral(" WHERE ccode = ") + Q(q.custCode);
    else
        sql += QStringLiteral(" WHERE ocode = ") + QString::number(q.office);
    // An empty overdate counts as still open, and a record ending today is still listed. today
    // must be written in the same form as the column for the comparison to hold.
    if (q.hideCompleted)
        sql +=
            QStringLiteral(" AND (overdate='' OR overdate >= ") + Q(q.today) + QStringLiteral(")");
    if (!q.findCondition.isEmpty())
        sql += QStringLiteral(" AND (") + q.findCondition + QStringLiteral(")");
    sql += QStringLiteral(" ORDER BY constname, code");
    sql += q.limitClause;
    return sql;
}

// Values are matched to columns by position: the office and then twelve entries for thirteen
// columns. A new column needs its value at the same place. The zip code and both addresses are
// stored empty.
QString ConstInsertSql(int office, const ConstRecord& r) {
    return QStringLiteral("INSERT INTO ") + QStringLiteral("constrt") +
           QStringLiteral(
               " (ocode, ccode, constname, startdate, overdate, bigo, charge, zipcode, addr1, "
               "addr2, charge2, con_tel, con_fax)") +
           QStringLiteral(" VALUES") + QStringLiteral(" (") + QString::number(office) +
           QLatin1Char(',') +
           QStringList{Q(r.ccode),
                       Q(r.constname),
                       Q(r.startdate),
                       Q(r.overdate),
                       Q(r.bigo),
                       Q(r.charge),
                       QStringLiteral("''"),
                       QStringLiteral("''"),
                       QStringLiteral("''"),
                       Q(r.charge2),
                       Q(r.con_tel),
                       Q(r.con_fax)}
               .join(QLatin1Char(',')) +
           QStringLiteral(" )");
}

// Leaves ocode, zipcode, addr1 and addr2 out, so an edited record keeps its office and address.
QString ConstUpdateSql(long code, const ConstRecord& r) {
    return QStringLiteral("UPDATE ") + QStringLiteral("constrt") + QStringLiteral(" SET") +
           QStringLiteral(" ccode = ") + Q(r.ccode) + QStringLiteral(",constname = ") +
           Q(r.constname) + QStringLiteral(",startdate = ") + Q(r.startdate) +
           QStringLiteral(",overdate = ") + Q(r.overdate) + QStringLiteral(",bigo = ") + Q(r.bigo) +
           QStringLiteral(",charge = ") + Q(r.charge) + QStringLiteral(",charge2 = ") +
           Q(r.charge2) + QStringLiteral(",con_tel = ") + Q(r.con_tel) +
           QStringLiteral(",con_fax = ") + Q(r.con_fax) + QStringLiteral(" WHERE code = ") +
           Num(double(code));
}

// Gives one row when the code is used in at least one of the tables and none otherwise. Each
// branch folds to at most one row and the outer GROUP BY folds the branches: use in buy and sale
// gives two inner rows but one result.
QString ConstUsageSql(long code) {
    QStringList parts;
    for (const char* table : {"buy", "sale", "estimate_m", "payment", "receive", "ordbook_m"})
        parts << QStringLiteral(" SELECT gcode FROM ") + QLatin1String(table) +
                     QStringLiteral(" WHERE gcode = ") + QString::number(code) +
                     QStringLiteral(" GROUP BY gcode");
    return QStringLiteral(" SELECT gcode") + QStringLiteral(" FROM (") +
           parts.join(QStringLiteral(" UNION ALL")) + QStringLiteral(" ) AS a") +
           QStringLiteral(" GROUP BY gcode");
}

}  // namespace selection
