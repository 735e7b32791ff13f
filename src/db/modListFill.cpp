/*
 * Fills combo lists from the pclass, office and storehouse tables. Each filler builds its SELECT,
 * opens it with OpenRS and clears the combo only once that read has succeeded, then adds one item
 * per row and sets the selection and list size. FillPClassCombos chains up to three fills: the
 * item selected in one list supplies the path prefix that narrows the next, so they must run from
 * large to small. Defaults come from the session values giOCode and giDefSCode, and the order of
 * classes from a stored setting.
 */
#include "db/modListFill.h"

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"

namespace db {
namespace {

// The per-user choice to sort classes by name instead of by class path.
bool sortClassesByName() {
    // With nothing stored the default "0" applies, which keeps the order by class path.
    return platform::Val(platform::GetSetting(gsAppTitle, QStringLiteral("정렬기준"),
                                              QStringLiteral("대분류"), QStringLiteral("0"))) != 0;
}

// An index past the end, as after a narrowed list has become shorter, falls back to the first
// item, and an empty list is left without a selection. A negative selIndex passes the first test
// and is handed on as it is.
void selectIndexOrFirst(CodeListTarget& combo, int selIndex) {
    if (selIndex < combo.ListCount())
        combo.SetListIndex(selIndex);
    else if (combo.ListCount() > 0)
        combo.SetListIndex(0);
}

}  // namespace

bool FillPClassCombo(CodeListTarget& combo, bool withFirstItem, int selIndex, int level,
                     const QString& prefix) {
    QString sql = QStringLiteral("SELECT code, name, fullpath") + QStringLiteral(" FROM pclass") +
                  QStringLiteral(" WHERE plevel = ") + QString::number(level);
    // The prefix sits inside a LIKE pattern, so it needs SQLLikeStr rather than SQLQuote. Prefix
    // 01 gives LIKE '01%', which matches the class itself and all paths below it; plevel then
    // keeps one level of them.
    if (!prefix.isEmpty())
        sql += QStringLiteral(" AND fullpath LIKE '") + SQLLikeStr(prefix) + QStringLiteral("%'");
    sql +=
        QStringLiteral(" ORDER BY") + (sortClassesByName() ? QStringLiteral(" name, fullpath, code")
                                                           : QStringLiteral(" fullpath, code"));

    RecordsetPtr rs;
    if (OpenRS(rs, sql) < 0 || !rs) return false;
    // Clearing waits until the read has succeeded, so a failed read leaves the old items in place.
    combo.Clear();
    if (withFirstItem) {
        static const char* const levelNames[] = {"대분류", "중분류", "소분류"};
        // The range test guards the array index; another level gives the caption "[]".
        const QString levelName =
            level >= 0 && level <= 2 ? QString::fromUtf8(levelNames[level]) : QString();
        combo.AddItem(QLatin1Char('[') + levelName + QLatin1Char(']'), QString());
    }
    // Small classes show only the path from its fifth character on: 01020003 becomes "0003". The
    // other levels show the first four characters, which FillPClassCombos reads back from the item
    // text.
    const int from = level == 2 ? 4 : 0;
    while (!rs->EOF_()) {
        combo.AddItem((*rs)[QStringLiteral("fullpath")].mid(from, 4) + QLatin1Char(' ') +
                          (*rs)[QStringLiteral("name")],
                      (*rs)[QStringLiteral("code")]);
        rs->MoveNext();
    }
    CloseRS(rs);
    selectIndexOrFirst(combo, selIndex);
    combo.SetListSize(3000, 5000);
    return true;
}

bool FillPClassCombos(CodeListTarget& big, CodeListTarget& middle, CodeListTarget* small,
                      bool withFirstItem, int selIndex) {
    if (!FillPClassCombo(big, withFirstItem, selIndex, 0)) return false;
    // The prefix is cut from the item's text, not its code, so the text has to begin with the
    // class path. A middle item "0102 name" gives 0102 for the small list below.
    const QString middlePrefix = big.ListIndex() > 0 ? big.Text().left(2) : QString();
    if (!FillPClassCombo(middle, withFirstItem, selIndex, 1, middlePrefix)) return false;
    if (!small) return true;
    const QString smallPrefix = middle.ListIndex() > 0 ? middle.Text().left(4) : QString();
    return FillPClassCombo(*small, withFirstItem, selIndex, 2, smallPrefix);
}

bool FillPClassTreeCombo(CodeListTarget& combo, bool withFirstItem, int selIndex, bool smallOnly,
                         const QString& firstItem) {
    QString sql =
        QStringLiteral("SELECT code, name, fullpath, plevel") + QStringLiteral(" FROM pclass");
    if (smallOnly) sql += QStringLiteral(" WHERE plevel = 2");
    // When sorting by name, the first four path characters still lead, so small classes stay under
    // their middle class and only the order within that group follows plevel and name.
    sql += sortClassesByName()
               ? QStringLiteral(" ORDER BY LEFT(fullpath,4), plevel, name, fullpath, code")
               : QStringLiteral(" ORDER BY fullpath, code");

    RecordsetPtr rs;
    if (OpenRS(rs, sql) < 0 || !rs) return false;
    combo.Clear();
    if (withFirstItem)
        combo.AddItem(firstItem.isEmpty() ? QStringLiteral("[전체 분류]") : firstItem, QString());
    while (!rs->EOF_()) {
        const QString name = (*rs)[QStringLiteral("name")];
        const QString path = (*rs)[QStringLiteral("fullpath")];
        if (smallOnly) {
            // Here the item carries the code column, whereas the tree items below carry a piece of
            // the path.
            combo.AddItem(path + QLatin1Char(' ') + name, (*rs)[QStringLiteral("code")]);
        } else {
            // Large, middle and small classes by their level; other levels are not listed.
            const double level = platform::Val((*rs)[QStringLiteral("plevel")]);
            // For path 01020003 a large class would carry 01, a middle class 0102 and a small
            // class the whole path, so the carried value can serve as a path prefix.
            if (level == 0)
                combo.AddItem(path.left(2) + QLatin1Char(' ') + name, path.left(2));
            else if (level == 1)
                combo.AddItem(QStringLiteral("    ") + path.mid(2, 2) + QLatin1Char(' ') + name,
                              path.left(4));
            else if (level == 2)
                combo.AddItem(QStringLiteral("        ") + path.right(4) + QLatin1Char(' ') + name,
                              path);
        }
        rs->MoveNext();
    }
    CloseRS(rs);
    selectIndexOrFirst(combo, selIndex);
    combo.SetListSize(3000, 6000);
    return true;
}

bool FillOfficeCombo(CodeListTarget& combo, bool withAll) {
    RecordsetPtr rs;
    if (OpenRS(rs, QStringLiteral("SELECT code, compname FROM office ORDER BY compname")) < 0 || !rs) return false;
    combo.Clear();
    if (withAll) combo.AddItem(QStringLiteral("[전체 사업장]"), QString());
    int found = -1;
    while (!rs->EOF_()) {
        const QString code = (*rs)[QStringLiteral("code")];
        combo.AddItem((*rs)[QStringLiteral("compname")], code);
        if (platform::Val(code) == giOCode) found = combo.NewIndex();
        rs->MoveNext();
    }
    CloseRS(rs);
    // Without a match no selection is set here, unlike the class lists, which fall back to the
    // first item.
    if (found >= 0) combo.SetListIndex(found);
    combo.SetListSize(3500, 5000);
    return true;
}

bool FillStorehouseCombo(CodeListTarget& combo, bool withAll, int selCode, long listWidth,
                         long kind, int ocode) {
    QString sql = QStringLiteral("SELECT s.code, s.name") + QStringLiteral(" FROM storehouse s");
    // The inner join drops storehouses that have no office_store row for this office.
    if (ocode > 0)
        sql += QStringLiteral(" INNER JOIN office_store os ON (os.scode=s.code AND os.ocode=") +
               QString::number(ocode) + QLatin1Char(')');
    sql += QStringLiteral(" WHERE 1 = 1 ") + QStringLiteral(" and hidden = 0") +
           QStringLiteral(" ORDER BY s.name");

    RecordsetPtr rs;
    if (OpenRS(rs, sql) < 0 || !rs) return false;
    combo.Clear();
    int wanted;
    if (withAll) {
        combo.AddItem(QStringLiteral("[전체창고]"), QString());
        // With the all item at index 0, a wanted code of 0 normally matches no row, so found keeps
        // its starting 0 and selects that item.
        wanted = selCode == -1 ? 0 : selCode;
    } else {
        wanted = selCode == -1 ? giDefSCode : selCode;
    }
    int found = 0;
    while (!rs->EOF_()) {
        const QString code = (*rs)[QStringLiteral("code")];
        combo.AddItem((*rs)[QStringLiteral("name")], code);
        if (platform::Val(code) == wanted) found = combo.NewIndex();
        rs->MoveNext();
    }
    CloseRS(rs);
    // An unmatched code selects the first item, since found starts at 0. The test fails only for
    // an empty list, which cannot occur when the all item was added.
    if (found < combo.ListCount()) {
        combo.SetListIndex(found);
    } else if (kind == 1) {
        platform::MsgBox(
            QStringLiteral("등록된 외주창고가 없습니다.") + QStringLiteral("\r\n") +
                QStringLiteral("먼저 [기초등록]-[창고관리]에서 외주창고를 등록하셔야 합니다."),
            platform::vbOKOnly);
    }
    combo.SetListSize(listWidth, 3440);
    return true;
}

}  // namespace db
