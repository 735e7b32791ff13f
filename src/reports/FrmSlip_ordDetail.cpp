/*
 * Searches order lines and shows them in a grid with a subtotal per order and a grand total;
 * DoReport opens the window on a single order instead. Each search ends in Refresh_Sheet, which
 * gathers the session values and filter controls into an OrderDetailFilter, has OrderDetailSql
 * turn it into a query and writes one grid row per record. SetupGrid has to run before the first
 * search, because it sets up the columns and the amount formula that the totals build on. Subtotal
 * rows are inserted with each filling and then shown or hidden, so the check box needs no new
 * query.
 */
#include "reports/FrmSlip_ordDetail.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include "controls/YQTerm.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

namespace reports {

namespace {

const QString kHideKey = QStringLiteral("주문상세보기_소계숨김");
const QString kHideSection = QStringLiteral("Config_Form");
constexpr int kTotalBackColour = 14741728;  // RGB(224, 240, 224)
// Serves both the state filter and the state column. Entry 0 means no state filter, so order state
// s has its name at index s + 1: state 0 is at index 1 and state 4 at index 5.
const QStringList kStates = {QStringLiteral("전체"), QStringLiteral("작성"), QStringLiteral("신청"),
                             QStringLiteral("접수"), QStringLiteral("배송"), QStringLiteral("도착")};

// The values hold blue in the high byte and red in the low one, so 0x0000FF is red. The result -1
// means that the state has no colour of its own and the cell keeps its default.
int StateColour(int state) {
    switch (state) {
        case 0: return 0xFF00FF;  // RGB(255, 0, 255)
        case 1: return 0x0000FF;  // RGB(255, 0, 0)
        case 2: return 0xFF0000;  // RGB(0, 0, 255)
        default: return -1;
    }
}

}  // namespace

// Builds the whole query text from the filter without touching the window. A nonzero ordNo selects
// that order by itself, and the date, state, memo and remark filters are then not applied.
QString OrderDetailSql(const OrderDetailFilter& f) {
    QString sql = QStringLiteral(
                      "SELECT m.orddate, m.ordtime, m.ordno, m.ordstate, m.deldate, m.bigo AS mbigo, d.pcode, p.name AS "
                      "pname, p.norm AS pnorm, d.ordqnt, p.unit") +
                  QStringLiteral(", d.price, d.bigo AS dbigo, d.seq, c.compname, c.compalias") +
                  QStringLiteral(" FROM ordbook_m AS m") +
                  QStringLiteral(" INNER JOIN ordbook_d AS d ON m.ordno = d.ordno") +
                  QStringLiteral(" INNER JOIN product_m AS p ON d.pcode = p.code") +
                  QStringLiteral(" INNER JOIN customer AS c ON m.ccode = c.code");
    if (f.ordNo != 0) {
        sql += QStringLiteral(" WHERE m.ordno = ") + QString::number(f.ordNo);
    } else {
        if (f.staffLogin) {
            // Extends the join with the customer; the further terms extend it as well.
            sql += QStringLiteral(" AND c.charge = '") + db::SQLStr(f.uCode) + QStringLiteral("'");
        } else {
            sql += QStringLiteral(" WHERE m.ccode = '") + db::SQLStr(f.custCode) + QStringLiteral("'") +
                   QStringLiteral(" AND m.part = ") + QString::number(f.busiMode);
            if (f.busiMode == 0) sql += QStringLiteral(" AND m.route = 1");
        }
        sql += QStringLiteral(" AND (m.deldate = '' or ") + QStringLiteral(" ") +
               (f.dateType == 1 ? QStringLiteral("m.deldate") : QStringLiteral("m.orddate")) +
               QStringLiteral(" BETWEEN '") + db::SQLStr(f.from) + QStringLiteral("' and '") + db::SQLStr(f.to) +
               QStringLiteral("'") + QStringLiteral(" )");
        // Turns the combo index back into a state: index 3 asks for ordstate 2, and index 0 adds
        // no condition.
        if (f.stateIndex > 0) sql += QStringLiteral(" and m.ordstate = ") + QString::number(f.stateIndex - 1);
        if (!f.memo.isEmpty())
            sql += QStringLiteral(" and m.bigo LIKE '%") + db::SQLLikeStr(f.memo) + QStringLiteral("%'");
        // The memo belongs to the order but the remark to a single line, so a remark search lists
        // only the matching lines of an order, and the totals then cover just those.
        if (!f.remark.isEmpty())
            sql += QStringLiteral(" AND d.bigo LIKE '%") + db::SQLLikeStr(f.remark) + QStringLiteral("%'");
    }
    // The lines of one order have to follow each other, because the subtotals and the merged cells
    // are formed from neighbouring rows with the same order number.
    return sql + QStringLiteral(" ORDER BY m.orddate, m.ordno, d.parentseq, d.seq");
}

// Takes the last four of exactly ten characters as hours and minutes: "2401051430" gives "14:30".
// A text of another length, an empty one included, gives an empty cell.
QString OrderTimeText(const QString& ordtime) {
    if (ordtime.size() != 10) return QString();
    const QString hhmm = ordtime.right(4);
    return hhmm.left(2) + QStringLiteral(":") + hhmm.right(2);
}

FrmSlip_ordDetail::FrmSlip_ordDetail() : ReportWindow(QStringLiteral("FrmSlip_ordDetail")) {
    setWindowTitle(QStringLiteral("주문서 검색"));
    PlaceOnMainWindow(15135, 8865);
    SetPrintable(false);

    cboDateType = new QComboBox(pnlTop);
    cboDateType->setObjectName(QStringLiteral("cboDateType"));
    hmDate = new controls::YQTerm(pnlTop);
    hmDate->setObjectName(QStringLiteral("hmDate"));
    hmDate->setFixedSize(platform::TwipsToPixelsX(4200), platform::TwipsToPixelsY(330));
    cboField = new QComboBox(pnlTop);
    cboField->setObjectName(QStringLiteral("cboField"));
    txtMemo = new QLineEdit(pnlTop);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtBigo = new QLineEdit(pnlTop);
    txtBigo->setObjectName(QStringLiteral("txtBigo"));
    chkHideSubTot = new QCheckBox(QStringLiteral("소계숨김"), pnlTop);
    chkHideSubTot->setObjectName(QStringLiteral("chkHideSubTot"));
    AddFilter(cboDateType);
    AddFilter(hmDate);
    AddFilter(cboField, QStringLiteral("처리상태:"));
    AddFilter(txtMemo, QStringLiteral("주문메모:"));
    AddFilter(txtBigo, QStringLiteral("주문비고:"));
    AddFilter(chkHideSubTot);

    chkHideSubTot->setChecked(platform::GetSetting(platform::gsAppTitle, kHideSection, kHideKey,
                                                   QStringLiteral("0")) == QStringLiteral("1"));
    hmDate->ToDay();
    cboDateType->addItems({QStringLiteral("주문기간"), QStringLiteral("납품기간")});
    cboDateType->setCurrentIndex(0);
    cboField->addItems(kStates);
    cboField->setCurrentIndex(0);
    SetupGrid();
    FinishLoad();

    // The activated signal comes from the user's choice and not from setCurrentIndex. Rows found
    // by the other kind of date are removed here without a new search, whereas a change of state
    // searches at once.
    connect(cboDateType, &QComboBox::activated, this, [this] {
        if (isVisible()) spList->setMaxRows(0);
    });
    connect(cboField, &QComboBox::activated, this, [this] {
        if (isVisible()) Refresh_Sheet(0);
    });
    connect(chkHideSubTot, &QCheckBox::clicked, this, [this] { chkHideSubTot_Click(); });
    // The 0 stands for no particular order, so the filters decide, even when the window was opened
    // on one order.
    connect(txtMemo, &QLineEdit::returnPressed, this, [this] { Refresh_Sheet(0); });
    connect(txtBigo, &QLineEdit::returnPressed, this, [this] { Refresh_Sheet(0); });
    // Without this installation eventFilter would not see the memo box receive the focus.
    txtMemo->installEventFilter(this);
}

void FrmSlip_ordDetail::SetupGrid() {
    grid::SpreadGrid* sp = spList;
    grid::CommonSpreadDesign(sp, true, true, true, true, true);
    sp->setMaxCols(kOdCols);
    static const char* const kHeads[] = {"주문일자", "주문시간", "사업장", "No", "상태", "납품예정일",
                                         "주문메모", "상품코드", "상품명", "규격", "수량", "단위",
                                         "단가", "금액", "비고", "SEQ", "거래처명"};
    // The order number column holds five digits.
    static const double kWidths[] = {9.0, 7.37, 0, 5.5, 4.0, 9.0, 22.25, 7.0, 11.58,
                                     9.33, 4.5, 3.62, 8.83, 9.5, 9.75, 0, 0};
    // Columns count from 1 and the arrays from 0, so both arrays need kOdCols entries in the order
    // of the column constants. A width of 0 sets none, and row 0 is the heading.
    for (int c = 1; c <= kOdCols; ++c) {
        sp->SetText(c, 0, QString::fromUtf8(kHeads[c - 1]));
        if (kWidths[c - 1] > 0) sp->SetColWidth(c, kWidths[c - 1]);
    }
    for (int c : {kOdOffice, kOdCode, kOdSeq}) grid::SetColHidden(sp, c, true);
    grid::SetNumberCell(sp, kOdQty, db::giQtyDec);
    grid::SetNumberCell(sp, kOdPrice, db::giPriceDec);
    grid::SetNumberCell(sp, kOdAmount, db::giAmtDec);
    sp->setCol(kOdDate);
    sp->setColMerge(grid::kMergeAlways);
    for (int c : {kOdTime, kOdNo, kOdState, kOdDelDate, kOdMemo, kOdCode, kOdName, kOdNorm}) {
        sp->setCol(c);
        sp->setColMerge(grid::kMergeRestricted);
    }
    // Price and amount are withheld in two cases: staff logins are in use but this session is not
    // one, or giOnAmtHide is 1. Where staff logins are not in use, only the second case counts.
    if ((db::gbStaffLoginAllowed && !db::gbStaffLogin) || db::giOnAmtHide == 1) Withhold({kOdPrice, kOdAmount});
    // Without a staff login the search covers one customer, whose name would repeat on each row; a
    // staff member's search can span several.
    grid::SetColHidden(sp, kOdCustName, !db::gbStaffLogin);
    if (db::gbStaffLogin) {
        sp->setCol(kOdCustName);
        sp->setColMerge(grid::kMergeAlways);
        sp->SetColWidth(kOdCustName, 14);  // a customer's name whole
    }
    const long codes = long(platform::Val(platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"),
                                                               QStringLiteral("전표_표시상품코드"), QStringLiteral("0"))));
    // The setting is a set of bits and the lowest one shows the code column: 1 and 3 show it, 0
    // and 2 leave it hidden as set above.
    if (codes & 1) grid::SetColHidden(sp, kOdCode, false);
    // Row -1 addresses the whole column, so the formula is in place before any row exists. With
    // quantity in column 11 and price in column 13 it reads RC11*RC13, both taken from the same
    // row. This is why Refresh_Sheet writes no amount.
    sp->setCol(kOdAmount);
    sp->setRow(-1);
    sp->setFormula(QStringLiteral("RC%1*RC%2").arg(kOdQty).arg(kOdPrice));
}

QWidget* FrmSlip_ordDetail::FirstFilter() { return hmDate; }

// Sets both ends of the period to the order's date, then searches by number. Blanks around the
// number are accepted; a text that is not a number becomes 0, so the search falls back to the
// filters with that single day as its period.
void FrmSlip_ordDetail::DoReport(int busiMode, const QString& ordNo, const QString& orddate) {
    m_eBusiMode = busiMode;
    hmDate->setText2(orddate);
    hmDate->setText1(orddate);
    if (busiMode == 0) setWindowTitle(QStringLiteral("주문서 상세보기(수주)"));
    if (busiMode == 1) setWindowTitle(QStringLiteral("주문서 상세보기(발주)"));
    bool ok = false;
    const long n = ordNo.trimmed().toLong(&ok);
    Refresh_Sheet(ok ? n : 0);
}

void FrmSlip_ordDetail::Refresh_Sheet(long ordNo) {
    platform::WaitCursor wait;
    grid::SpreadGrid* sp = spList;
    sp->setMaxRows(0);
    // Drawing stays off until the last line of the method. A return added in between would have to
    // switch it on again, or the grid would stop repainting.
    sp->setReDraw(false);

    OrderDetailFilter f;
    f.ordNo = ordNo;
    f.staffLogin = db::gbStaffLogin;
    f.uCode = db::gsUCode;
    f.custCode = db::gsCustCode;
    f.busiMode = m_eBusiMode;
    f.dateType = cboDateType->currentIndex();
    f.from = hmDate->Text1();
    f.to = hmDate->Text2();
    f.stateIndex = cboField->currentIndex();
    f.memo = txtMemo->text();
    f.remark = txtBigo->text();

    db::RecordsetPtr rs;
    const db::LongRead longRead;  // a report's list may take the server longer than a line's write
    // A positive result is the number of rows to show, and 0 brings the message that nothing was
    // found. Any other result leaves the list empty without that message.
    const long n = db::OpenRS(rs, OrderDetailSql(f));
    if (n > 0 && rs) {
        sp->setMaxRows(int(n));
        int row = 0;
        for (; !rs->EOF_(); rs->MoveNext()) {
            ++row;
            const db::Recordset& r = *rs;
            sp->SetText(kOdDate, row, r["orddate"]);
            sp->SetText(kOdTime, row, OrderTimeText(r["ordtime"]));
            sp->SetText(kOdNo, row, r["ordno"]);
            const int state = int(platform::Val(r["ordstate"]));
            // The range check keeps the index inside kStates: states 0 to 4 read entries 1 to 5,
            // and any other value leaves the cell empty.
            sp->SetText(kOdState, row, state >= 0 && state <= 4 ? kStates[state + 1] : QString());
            if (StateColour(state) >= 0) {
                // The colour applies to the cell chosen by setCol and setRow, so both have to be
                // set just before it.
                sp->setCol(kOdState);
                sp->setRow(row);
                sp->setForeColor(StateColour(state));
            }
            sp->SetText(kOdDelDate, row, r["deldate"]);
            const QString memo = r["mbigo"];
            sp->SetText(kOdMemo, row, memo.isEmpty() ? QStringLiteral(" ") : memo);
            sp->SetText(kOdCode, row, r["pcode"]);
            sp->SetText(kOdName, row, r["pname"]);
            sp->SetText(kOdNorm, row, r["pnorm"]);
            sp->SetText(kOdQty, row, platform::Val(r["ordqnt"]));
            sp->SetText(kOdUnit, row, r["unit"]);
            sp->SetText(kOdPrice, row, platform::Val(r["price"]));
            sp->SetText(kOdRemark, row, r["dbigo"]);
            sp->SetText(kOdSeq, row, r["seq"]);
            sp->SetText(kOdCustName, row, r["compname"]);
        }
        // The total row is inserted before its sum formula is set, and the visibility comes last
        // because it only treats the subtotal rows that exist by then.
        grid::InsertTotalRow(sp, kOdDate, true, QStringLiteral("[합 계]"), kTotalBackColour);
        grid::SetColSumFormula(sp, kOdAmount, true);
        grid::InsertSubTotal(sp, kOdNo, {kOdAmount}, 0, kOdDelDate);
        ApplySubTotalVisibility();
    } else if (n == 0 && isVisible()) {
        platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1, 0xFFFF00);
    }
    db::CloseRS(rs);
    // The row count is read again instead of using n, since total rows have been inserted after
    // the records. The cursor therefore goes to the end of the finished list.
    if (sp->MaxRows() > 0) sp->SetActiveCell(kOdName, sp->MaxRows());
    if (isVisible()) sp->setFocus();
    sp->setReDraw(true);
}

// Hides the subtotal rows without removing them, so they can be shown again without another
// search. Rows already in the wanted state are not touched.
void FrmSlip_ordDetail::ApplySubTotalVisibility() {
    const bool hide = chkHideSubTot->isChecked();
    for (int r = 1; r <= spList->MaxRows(); ++r) {
        if (!grid::IsSubTotalRow(spList, r)) continue;
        spList->setRow(r);
        if (spList->RowHidden() != hide) spList->setRowHidden(hide);
    }
}

void FrmSlip_ordDetail::chkHideSubTot_Click() {
    // With an empty list the click is not saved, but the check box itself still counts at the next
    // filling, which reads its state.
    if (!isVisible() || spList->MaxRows() <= 0) return;
    platform::SaveSetting(platform::gsAppTitle, kHideSection, kHideKey,
                          chkHideSubTot->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    ApplySubTotalVisibility();
}

bool FrmSlip_ordDetail::eventFilter(QObject* o, QEvent* e) {
    // The selection waits until the focus event, and a mouse press that may have caused it, are
    // dealt with; made at once, it could be undone by that press. The event itself still goes on
    // to the base class.
    if (o == txtMemo && e->type() == QEvent::FocusIn) QTimer::singleShot(0, txtMemo, &QLineEdit::selectAll);
    return ReportWindow::eventFilter(o, e);
}

}  // namespace reports
