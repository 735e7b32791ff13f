#include "reports/LedgerQuery.h"

#include <QHash>
#include <cmath>
#include <cstdint>
#include <iterator>

#include <sys/mman.h>

#include "db/CustBalance.h"
#include "db/Recordset.h"
#include "db/modMySQL_Func.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "platform/NumberFormat.h"

namespace reports {

namespace {

constexpr int kCarriedColour = 0xFA5000;  // RGB(0, 80, 250)
constexpr int kMoneyColour = 0x0050FA;    // RGB(250, 80, 0)
constexpr int kTotalBackColour = 14741728;  // RGB(224, 240, 224)
const QString kMoneyTag = QStringLiteral("R");

int ModeOf(const LedgerParams& p) { return p.mode >= 0 && p.mode <= 3 ? p.mode : 0; }

QString Where(const LedgerParams& p) {
    return QStringLiteral(" WHERE s.dealdate BETWEEN '") + db::SQLStr(p.from) + QStringLiteral("' AND '") +
           db::SQLStr(p.to) + QStringLiteral("'") + QStringLiteral(" AND s.ccode = '") + db::SQLStr(p.custCode) +
           QStringLiteral("'");
}

// A number cell: the grid keeps the number itself.
void PutNum(grid::SpreadGrid* sp, int col, int row, double v) { sp->SetText(col, row, v); }

double Num(const db::Recordset& rs, int field) { return field < 0 ? 0.0 : rs.Number(field); }
QString Text(const db::Recordset& rs, int field) { return field < 0 ? QString() : rs[field]; }

// A large list's rows go into a block the process has not written to before (the memory of an
// earlier list goes back to the system when it is freed), and each 4 KB page of it faults on its
// first write. The block's whole 2 MB stretches are asked for as 2 MB pages where the system
// offers them: one fault for each of those instead of 512.
void AskLargePages(const void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    const uintptr_t start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = (start + kLarge - 1) & ~(kLarge - 1), end = (start + bytes) & ~(kLarge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace

LedgerKind LedgerKindOf(int busiMode) {
    LedgerKind k;
    if (busiMode == 1) {
        k = {true, QStringLiteral("sale"), QStringLiteral("receive"), QStringLiteral("입금"),
             QStringLiteral("매출처 원장"), QStringLiteral("입금액")};
    } else if (busiMode == 0) {
        k = {true, QStringLiteral("buy"), QStringLiteral("payment"), QStringLiteral("출금"),
             QStringLiteral("매입처 원장"), QStringLiteral("출금액")};
    }
    return k;
}

QString LedgerGoodsSql(const LedgerParams& p) {
    const LedgerKind k = LedgerKindOf(p.busiMode);
    if (!k.valid) return QString();
    const QString g = QStringLiteral(" FROM ") + k.goodsTable + QStringLiteral(" AS s") +
                      QStringLiteral(" INNER JOIN product_m AS p ON s.pcode = p.code") + Where(p);
    const QString s = QStringLiteral(", sum(s.qnt) as qnt, sum(s.amount) as amount") +
                      QStringLiteral(", sum(s.tax) as tax, sum(s.dc) as dc, sum(s.total) as total");
    const QString c = QStringLiteral(", p.code2 as pcode2 ") + QStringLiteral(", p.code as pcode, p.bcode as barcode ");
    const QString r = p.slipRemarks ? QStringLiteral(", s.prnbigo") : QString();
    switch (ModeOf(p)) {
        case 1:
            return QStringLiteral("SELECT s.ccode, s.dealdate, s.pname, s.pnorm, s.price") + s + c + r + g +
                   QStringLiteral(" GROUP BY s.ccode, s.dealdate, s.pname, s.pnorm, s.price") +
                   QStringLiteral(" ORDER BY s.ccode, s.dealdate");
        case 2:
            return QStringLiteral("SELECT s.ccode, s.dealdate, '전체' as pname, '' as pnorm,  0 as price") + s + c + r +
                   g + QStringLiteral(" GROUP BY s.ccode, s.dealdate") + QStringLiteral(" ORDER BY s.ccode, s.dealdate");
        case 3:
            return QStringLiteral("SELECT s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m') as dealdate , '전체' as pname, '' as "
                                  "pnorm,  0 as price") +
                   s + c + r + g + QStringLiteral(" GROUP BY s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m')") +
                   QStringLiteral(" ORDER BY s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m')");
        default:
            return QStringLiteral("SELECT s.ccode, s.dealdate, s.pname, s.pnorm, s.price") +
                   QStringLiteral(", s.qnt, s.amount, s.tax, s.dc, s.total ") + c + r + QStringLiteral(", s.taxlistno") +
                   g + QStringLiteral(" ORDER BY s.ccode, s.dealdate, s.code");
    }
}

QString LedgerMoneySql(const LedgerParams& p) {
    const LedgerKind k = LedgerKindOf(p.busiMode);
    if (!k.valid) return QString();
    const int mode = ModeOf(p);
    const QString n = QStringLiteral(" FROM ") + k.moneyTable + QStringLiteral(" AS s") + Where(p);
    QString remark;
    if (p.receiptRemarks) remark = mode <= 1 ? QStringLiteral(", s.bigo") : QStringLiteral(", '' as bigo");
    switch (mode) {
        case 2:
            return QStringLiteral("SELECT s.ccode, s.dealdate, s.type, sum(s.dc) as dc, sum(s.amount) as amount") +
                   remark + n + QStringLiteral(" GROUP BY s.ccode, s.dealdate, s.type") +
                   QStringLiteral(" ORDER BY s.dealdate, s.type");
        case 3:
            return QStringLiteral("SELECT s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m') as dealdate, s.type, sum(s.dc) as "
                                  "dc, sum(s.amount) as amount") +
                   remark + n + QStringLiteral(" GROUP BY s.ccode, DATE_FORMAT(s.dealdate,'%Y-%m'), s.type") +
                   QStringLiteral(" ORDER BY DATE_FORMAT(s.dealdate,'%Y-%m'), s.type");
        default:
            return QStringLiteral("SELECT s.ccode, s.dealdate, s.type, s.dc, s.amount") + remark + n +
                   QStringLiteral(" ORDER BY s.dealdate, s.code");
    }
}

QString MoneyRowLabel(const QString& moneyLabel, const QString& type) {
    const QString head = QStringLiteral("[") + moneyLabel + QStringLiteral("]");
    if (type == QStringLiteral("0")) return head;
    static const char* const kNames[] = {"", "현금", "어음", "당좌", "가계", "카드", "통장", "상계"};
    const int t = int(platform::Val(type));
    const QString name = t >= 1 && t <= 7 ? QString::fromUtf8(kNames[t]) : QString();
    return head + QStringLiteral(" - ") + name;
}

std::vector<LedgerRow> ReadGoodsRows(db::Recordset& rs, const LedgerParams& p, size_t room) {
    // The storage is sized once, for the result's rows and the room asked for, and each row is
    // made in its place there (not made aside and moved in).
    std::vector<LedgerRow> out;
    out.reserve(size_t(rs.RecordCount()) + room);
    AskLargePages(out.data(), out.capacity() * sizeof(LedgerRow));
    const int fDate = rs.FieldIndex(QStringLiteral("dealdate")), fCode = rs.FieldIndex(QStringLiteral("pcode")),
              fCode2 = rs.FieldIndex(QStringLiteral("pcode2")), fBar = rs.FieldIndex(QStringLiteral("barcode")),
              fName = rs.FieldIndex(QStringLiteral("pname")), fNorm = rs.FieldIndex(QStringLiteral("pnorm")),
              fQnt = rs.FieldIndex(QStringLiteral("qnt")), fPrice = rs.FieldIndex(QStringLiteral("price")),
              fAmount = rs.FieldIndex(QStringLiteral("amount")), fTax = rs.FieldIndex(QStringLiteral("tax")),
              fDc = rs.FieldIndex(QStringLiteral("dc")), fTotal = rs.FieldIndex(QStringLiteral("total")),
              fRemark = p.slipRemarks ? rs.FieldIndex(QStringLiteral("prnbigo")) : -1,
              fTaxNo = ModeOf(p) == 0 ? rs.FieldIndex(QStringLiteral("taxlistno")) : -1;
    for (; !rs.EOF_(); rs.MoveNext()) {
        LedgerRow& r = out.emplace_back();
        r.kind = LedgerRow::Goods;
        r.date = Text(rs, fDate);
        r.pcode = Text(rs, fCode);
        r.pcode2 = Text(rs, fCode2);
        r.barcode = Text(rs, fBar);
        r.name = Text(rs, fName);
        r.norm = Text(rs, fNorm);
        r.qnt = Num(rs, fQnt);
        r.price = Num(rs, fPrice);
        r.amount = Num(rs, fAmount);
        r.tax = Num(rs, fTax);
        r.dc = Num(rs, fDc);
        r.total = Num(rs, fTotal);
        r.remark = Text(rs, fRemark);
        if (!Text(rs, fTaxNo).isEmpty()) r.taxMark = QStringLiteral("○");
    }
    return out;
}

std::vector<LedgerRow> ReadMoneyRows(db::Recordset& rs, const LedgerParams& p) {
    std::vector<LedgerRow> out;
    out.reserve(size_t(rs.RecordCount()));
    const QString label = LedgerKindOf(p.busiMode).moneyLabel;
    const int fDate = rs.FieldIndex(QStringLiteral("dealdate")), fType = rs.FieldIndex(QStringLiteral("type")),
              fDc = rs.FieldIndex(QStringLiteral("dc")), fAmount = rs.FieldIndex(QStringLiteral("amount")),
              fRemark = p.receiptRemarks ? rs.FieldIndex(QStringLiteral("bigo")) : -1;
    // A handful of payment types recur down the list: each label is made once and shared.
    QHash<QString, QString> labels;
    for (; !rs.EOF_(); rs.MoveNext()) {
        LedgerRow r;
        r.kind = LedgerRow::Money;
        r.date = Text(rs, fDate);
        const QString type = Text(rs, fType);
        auto it = labels.constFind(type);
        if (it == labels.constEnd()) it = labels.insert(type, MoneyRowLabel(label, type));
        r.name = it.value();
        r.dc = Num(rs, fDc);
        r.paid = Num(rs, fAmount);
        r.remark = Text(rs, fRemark);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<LedgerRow> MergeLedgerRows(double carried, std::vector<LedgerRow> goods, std::vector<LedgerRow> money) {
    // For each money row, the number of goods rows above it: a money row goes below the rows
    // dated up to its own date; an undated goods row stops it.
    std::vector<size_t> goodsAbove(money.size());
    size_t g = 0;
    for (size_t j = 0; j < money.size(); ++j) {
        while (g < goods.size() && !goods[g].date.isEmpty() && goods[g].date <= money[j].date) ++g;
        goodsAbove[j] = g;
    }
    // The list is laid out in the goods rows' own memory (the reader leaves room for the money
    // rows and the first row), filled from the back, so that a large ledger needs no second copy
    // of its rows. Slot k stays free while rows remain to be placed below it.
    std::vector<LedgerRow>& out = goods;
    size_t i = goods.size(), j = money.size();
    out.resize(i + j + 1);
    size_t pos = i + j;
    while (j > 0) {
        if (i > goodsAbove[j - 1]) {
            out[pos--] = std::move(out[--i]);
        } else {
            out[pos--] = std::move(money[--j]);
        }
    }
    while (i > 0) out[pos--] = std::move(out[--i]);

    LedgerRow& first = out[0];
    first = LedgerRow();
    first.kind = LedgerRow::CarriedForward;
    first.date = QStringLiteral("[전기이월]");
    first.balance = carried;
    double balance = carried;
    for (size_t k = 1; k < out.size(); ++k) {
        LedgerRow& t = out[k];
        if (t.kind == LedgerRow::Money) {
            balance = balance - t.paid - t.dc;
        } else {
            balance += t.total;
        }
        t.balance = balance;
    }
    return std::move(out);
}

LedgerResult QueryLedger(const LedgerParams& p) {
    LedgerResult res;
    const LedgerKind k = LedgerKindOf(p.busiMode);
    if (!k.valid) return res;
    const double carried = db::GetCustPrev(p.from, p.custCode, p.busiMode, &res.carriedFailed);
    if (res.carriedFailed) return res;
    std::vector<LedgerRow> goods, money;
    // Both statements run before their rows are read, so that the goods rows are read with room
    // for the whole list.
    db::RecordsetPtr goodsRs, moneyRs;
    const db::LongRead longRead;  // a report's list may take the server longer than a line's write
    res.goodsFailed = !(db::OpenRS(goodsRs, LedgerGoodsSql(p)) >= 0 && goodsRs);
    res.moneyFailed = !res.goodsFailed && !(db::OpenRS(moneyRs, LedgerMoneySql(p)) >= 0 && moneyRs);
    if (res.Failed()) {
        db::CloseRS(goodsRs);
        db::CloseRS(moneyRs);
        return res;
    }
    if (!res.moneyFailed) money = ReadMoneyRows(*moneyRs, p);
    db::CloseRS(moneyRs);
    if (!res.goodsFailed) goods = ReadGoodsRows(*goodsRs, p, money.size() + 1);
    db::CloseRS(goodsRs);
    res.rows = MergeLedgerRows(carried, std::move(goods), std::move(money));
    return res;
}

void FillLedgerGrid(grid::SpreadGrid* sp, const std::vector<LedgerRow>& rows) {
    const bool redraw = sp->ReDraw();
    sp->setReDraw(false);
    // The list is laid out first: each day's (or month's) subtotal row gets its place, by the
    // grid's own rule, so that every row is written once where it stays and no row is moved.
    // Subtotal k closes the run of ledger rows runStart[k] to runEnd[k] - 1.
    const bool totals = rows.size() > 1;
    std::vector<int> listRow(rows.size());
    std::vector<grid::SubTotalRow> subtotals;
    std::vector<size_t> runStart, runEnd;
    {
        grid::SubTotalRuns runs(rows.empty() ? QString() : rows[0].date);
        size_t start = 0;
        int added = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (totals && runs.Starts(rows[i].date)) {
                if (runs.Closes()) {
                    subtotals.push_back({int(i) + 1 + added++, 0, runs.Key(), {}});
                    runStart.push_back(start);
                    runEnd.push_back(i);
                }
                runs.Begin(rows[i].date);
                start = i;
            }
            runs.Add(false);
            listRow[i] = int(i) + 1 + added;
        }
        if (totals && runs.ClosesAtEnd()) {
            subtotals.push_back({int(rows.size()) + 1 + added, 0, runs.Key(), {}});
            runStart.push_back(start);
            runEnd.push_back(rows.size());
        }
    }
    sp->setMaxRows(0);
    sp->setMaxRows(int(rows.size() + subtotals.size()));
    // The values go straight into the model, without a variant around each, and before any row
    // has a colour or a tag: a write then finds no row or cell settings to look through. The rows
    // go in from the bottom up, so that each column's storage takes its length at its first write
    // instead of growing by a row at each.
    grid::SheetModel* m = sp->Model();
    for (size_t i = rows.size(); i-- > 0;) {
        const LedgerRow& r = rows[i];
        const int row = listRow[i];
        m->SetText(kLgDate, row, r.date);
        m->SetNumber(kLgBalance, row, r.balance);
        if (r.kind == LedgerRow::CarriedForward) continue;
        m->SetText(kLgName, row, r.name);
        m->SetNumber(kLgDc, row, r.dc);
        if (!r.remark.isEmpty()) m->SetText(kLgRemark, row, r.remark);
        if (r.kind == LedgerRow::Money) {
            m->SetNumber(kLgPaid, row, r.paid);
            continue;
        }
        m->SetText(kLgCode, row, r.pcode);
        m->SetText(kLgCode2, row, r.pcode2);
        m->SetText(kLgBarcode, row, r.barcode);
        m->SetText(kLgNorm, row, r.norm);
        m->SetNumber(kLgQnt, row, r.qnt);
        m->SetNumber(kLgPrice, row, r.price);
        m->SetNumber(kLgAmount, row, r.amount);
        m->SetNumber(kLgTax, row, r.tax);
        m->SetNumber(kLgTotal, row, r.total);
        if (!r.taxMark.isEmpty()) m->SetText(kLgTaxMark, row, r.taxMark);
    }
    // Row colours first, then the money rows' tags: a row colour is cleared from the row's own
    // cells, which costs a look at each of them once any cell has settings of its own.
    for (size_t i = 0; i < rows.size(); ++i) {
        const LedgerRow& r = rows[i];
        if (r.kind == LedgerRow::Goods) continue;
        sp->setCol(-1);
        sp->setRow(listRow[i]);
        sp->setForeColor(r.kind == LedgerRow::CarriedForward ? kCarriedColour : kMoneyColour);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != LedgerRow::Money) continue;
        sp->setCol(kLgTotal);
        sp->setRow(listRow[i]);
        sp->setCellTag(kMoneyTag);
    }
    if (totals) {
        grid::InsertTotalRow(sp, kLgDate, true, QStringLiteral("[합 계]"), kTotalBackColour);
        const int totalRow = sp->MaxRows();
        // The column sums of the total row and each subtotal's sums, in one pass over the rows,
        // read back from the cells as the grid's sums read them.
        constexpr int kSummed[] = {kLgQnt, kLgAmount, kLgTax, kLgDc, kLgTotal, kLgPaid};
        constexpr int kSpan = kLgPaid - kLgQnt + 1;
        double colSums[kSpan] = {};
        for (grid::SubTotalRow& st : subtotals) st.sums.assign(std::size(kSummed), 0.0);
        for (size_t i = 0, k = 0; i < rows.size(); ++i) {
            double v[kSpan];
            for (int c = 0; c < kSpan; ++c) colSums[c] += v[c] = m->Val(kLgQnt + c, listRow[i]);
            while (k < subtotals.size() && runEnd[k] <= i) ++k;
            if (k < subtotals.size() && i >= runStart[k])
                for (size_t j = 0; j < std::size(kSummed); ++j) subtotals[k].sums[j] += v[kSummed[j] - kLgQnt];
        }
        for (int c = kLgQnt; c <= kLgPaid; ++c) {
            sp->setCol(c);
            sp->setRow(totalRow);
            if (!sp->Formula().isEmpty()) sp->setFormula(QString());
            sp->SetText(c, totalRow, colSums[c - kLgQnt]);
        }
        PutNum(sp, kLgBalance, totalRow, rows.back().balance);
        // No formula of the total row's may show in place of the values.
        sp->setCol(-1);
        sp->setRow(totalRow);
        sp->setFormula(QString());
        for (grid::SubTotalRow& st : subtotals) st.height = sp->RowHeight(st.row + 1);
        grid::SubTotalCols cols;
        cols.keyCol = kLgDate;
        cols.sumCols.assign(std::begin(kSummed), std::end(kSummed));
        cols.labelCol = kLgName;
        cols.carriedCol = kLgBalance;
        grid::WriteSubTotalRows(sp, subtotals, cols);
    }
    sp->setReDraw(redraw);
}

}  // namespace reports
