/*
 * Finds the last trade of the products in a filled search list and writes and colours it into
 * their rows. MarkPreProduct reads the codes out of the sheet, runs RecentTradeSql for them,
 * passes the line codes it got back to LastTradeQtySql, and only then touches the rows. The order
 * matters: the second statement needs the first one's answer, and the answer's first row decides
 * which product gets the latest mark. Both statements are plain text built by functions without
 * state.
 */
#include "select/RecentTradeMarks.h"

#include <QHash>
#include <QStringList>

#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "platform/AppError.h"
#include "platform/NumberFormat.h"
#include "select/ProdPickList.h"

namespace selection {

namespace {

// " IN ('a', 'b', ...)" of escaped values.
QString InList(const QStringList& values) {
    // values must hold at least one entry, since MySQL rejects an empty IN (). MarkPreProduct
    // keeps to this by returning early when the list has no rows or no trade was found.
    QString s;
    // Per value, 4 covers two quotes and the comma with its space. Escaping can lengthen a value;
    // the string then simply grows past the reserve.
    qsizetype len = 8;
    for (const QString& v : values) len += v.size() + 4;
    s.reserve(len);
    s += QStringLiteral(" IN (");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i) s += QStringLiteral(", ");
        s += QLatin1Char('\'');
        s += db::SQLStr(values[i]);
        s += QLatin1Char('\'');
    }
    s += QLatin1Char(')');
    return s;
}

void PaintRow(grid::SheetModel* m, int row, int colour, double height) {
    m->SetAttr(-1, row, grid::Attr::ForeColor, colour);
    m->SetAttr(-1, row, grid::Attr::FontBold, true);
    m->SetRowHeight(row, height);
}

}  // namespace

// Order type 2 falls through to the empty name, on which MarkPreProduct returns 0 before running a
// statement.
QString TradeTable(long ordType) {
    if (ordType == 0) return QStringLiteral("buy");
    if (ordType == 1) return QStringLiteral("sale");
    return QString();
}

// table goes into the text unescaped, so it must be a name from TradeTable, never user input.
QString RecentTradeSql(const QString& table, const QString& custCode, const QString& text, const QStringList& codes) {
    QString sql = QStringLiteral("SELECT pcode, MAX(dealdate) AS dealdate, MAX(code) AS code FROM ") + table +
                  QStringLiteral(" WHERE ccode = ") + db::SQLQuote(custCode);
    if (!text.isEmpty()) sql += QStringLiteral(" AND pname LIKE '%") + db::SQLLikeStr(text) + QStringLiteral("%'");
    sql += QStringLiteral(" AND pcode <> '000000' AND dealdate >= DATE_ADD(NOW(), INTERVAL -1 YEAR) AND pcode");
    sql += InList(codes);
    // Newest date first, and on equal dates the higher line code first. MarkPreProduct relies on
    // this order when it takes the first row as the newest product.
    sql += QStringLiteral(" GROUP BY pcode ORDER BY 2 DESC, 3 DESC");
    return sql;
}

QString LastTradeQtySql(const QString& table, const QStringList& lineCodes) {
    return QStringLiteral("SELECT pcode, qnt FROM ") + table + QStringLiteral(" WHERE code") + InList(lineCodes) +
           QStringLiteral(" ORDER BY pcode");
}

int MarkPreProduct(grid::SpreadGrid* sp, long ordType, const QString& custCode, const QString& text,
                   const QString& formName) {
    const QString table = TradeTable(ordType);
    const int rows = sp->MaxRows();
    if (table.isEmpty() || rows < 1) return 0;
    grid::SheetModel* m = sp->Model();
    // Lives outside the try and is raised before each OpenRS, so a statement that throws is still
    // in the returned count.
    int statements = 0;
    try {
        QStringList codes;
        codes.reserve(rows);
        for (int r = 1; r <= rows; ++r) codes << m->Text(kColCode, r);

        struct Trade {
            QString date, line;
        };
        QHash<QString, Trade> latest;
        QString newestCode;
        QStringList lines;
        {
            db::RecordsetPtr rs;
            ++statements;
            db::OpenRS(rs, RecentTradeSql(table, custCode, text, codes));
            if (!rs) return statements;
            latest.reserve(rs->RecordCount());
            lines.reserve(rs->RecordCount());
            const int fCode = 0, fDate = 1, fLine = 2;
            for (; !rs->EOF_(); rs->MoveNext()) {
                const QString pcode = rs->Fields(fCode).Value();
                // Null only until the first row is read, so this keeps the code of the newest
                // trade.
                if (newestCode.isNull()) newestCode = pcode;
                if (latest.contains(pcode)) continue;  // the first answer row of a code counts
                const QString line = rs->Fields(fLine).Value();
                latest.insert(pcode, Trade{rs->Fields(fDate).Value(), line});
                lines << line;
            }
            db::CloseRS(rs);
        }
        if (latest.isEmpty()) return statements;

        QHash<QString, QString> qty;
        {
            db::RecordsetPtr rs;
            ++statements;
            // Without the quantities no row is marked: a mark would show a trade without its
            // quantity (the query layer has told the failure).
            if (db::OpenRS(rs, LastTradeQtySql(table, lines)) < 0 || !rs) return statements;
            qty.reserve(rs->RecordCount());
            for (; !rs->EOF_(); rs->MoveNext()) {
                const QString pcode = rs->Fields(0).Value();
                if (!qty.contains(pcode)) qty.insert(pcode, rs->Fields(1).Value());
            }
            db::CloseRS(rs);
        }

        // Taken once before any row is painted, so the marked rows all get the height of row 1.
        const double height = sp->RowHeight(1);
        int newestRow = 0;
        for (int r = 1; r <= rows; ++r) {
            // Sheet rows count from 1, codes from 0: row 1 is codes[0].
            const QString& code = codes[r - 1];
            const auto it = latest.constFind(code);
            if (it == latest.constEnd()) continue;
            PaintRow(m, r, kTradedColour, height);
            m->SetText(kColLastDate, r, it->date);
            const auto q = qty.constFind(code);
            if (q != qty.constEnd()) {
                m->SetText(kColLastQty, r, *q);
                // Painted after the blue, so grey wins: a quantity of -3 turns the row grey, while
                // 0 leaves it blue.
                if (platform::Val(*q) < 0) PaintRow(m, r, kReturnedColour, height);
            }
            // A product listed twice is marked in both rows, but only the upper one can become the
            // latest row.
            if (newestRow == 0 && code == newestCode) newestRow = r;
        }
        // Runs after the loop so that red replaces the blue already set. If the newest trade has
        // quantity -3, its row stays grey, no other row turns red and the active cell does not
        // move.
        if (newestRow > 0 && platform::Val(m->Text(kColLastQty, newestRow)) >= 0) {
            PaintRow(m, newestRow, kLatestColour, height);
            sp->SetActiveCell(sp->ActiveCol(), newestRow);  // the shown code column
        }
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("MarkPreProduct of Form ") + formName);
    }
    return statements;
}

}  // namespace selection
