#include "reports/FrmRPT_ord_prod.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QSignalBlocker>

#include "controls/PurchasePrice.h"
#include "controls/YQCombo.h"
#include "controls/YQTerm.h"
#include "controls/ucFindBox.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Services.h"
#include "platform/WaitCursor.h"
#include "reports/OrdRemainEdits.h"
#include "reports/OrdRemainPrint.h"

namespace reports {

namespace {
const int kMarkedColour = grid::RGB(254, 254, 186);
const int kUnmarkedColour = grid::RGB(255, 255, 255);

QString Today() { return platform::Now().date().toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

FrmRPT_ord_prod::FrmRPT_ord_prod()
    : OrdReportWindow(QStringLiteral("FrmRPT_ord_prod"), QStringLiteral("상품별 주문잔량"), true) {
    supplierMode_ = db::gbStaffLoginAllowed && !db::gbStaffLogin;
    boxMode_ = db::giOnBoxMode == 1;
    chkAllSelect = new QCheckBox(QStringLiteral("전체확인"), pnlTop1);
    chkAllSelect->setObjectName(QStringLiteral("chkAllSelect"));
    AddFilter1(chkAllSelect);

    LoadFilters();
    Withhold(OrdRemainReport::InitSheet(spList, spList_Charge, supplierMode_, boxMode_));
    FinishLoad();

    ConnectFilters();
    connect(chkAllSelect, &QCheckBox::clicked, this, [this] { chkAllSelect_Click(); });
    connect(spList, &grid::SpreadGrid::ButtonClicked, this,
            [this](int c, int r, int down) { spList_ButtonClicked(c, r, down); });
    connect(spList, &grid::SpreadGrid::BlockSelected, this,
            [this](int c, int r, int c2, int r2) { spList_BlockSelected(c, r, c2, r2); });
    connect(spList, &grid::SpreadGrid::EditMode, this,
            [this](int c, int r, int mode, bool changed) { spList_EditMode(c, r, mode, changed); });
}

FrmRPT_ord_prod::~FrmRPT_ord_prod() = default;

void FrmRPT_ord_prod::InitForm(int busiMode, bool showData, const QString&, const QString&, const QString& pcode,
                               const QString& pname, const QString& termFr, const QString& termTo) {
    if (ApplyEntry(busiMode, showData, pcode, pname, termFr, termTo, QStringLiteral("상품별 주문잔량(발주)"),
                   QStringLiteral("상품별 주문잔량(수주)")))
        Refresh_Sheet();
}

void FrmRPT_ord_prod::Refresh_Sheet() {
    platform::WaitCursor wait;
    OrdRemainFilter f;
    FillFilter(f);
    f.supplierMode = supplierMode_;
    f.boxMode = boxMode_;
    f.today = Today();
    AfterRefresh(report_.Refresh(spList, f));
}

void FrmRPT_ord_prod::PrintReport() {
    // The footer is the balance of the day: when it could not be read (its box has told it),
    // nothing is printed rather than a footer of zeros.
    const std::optional<DayBalance> b = ReadDayBalance(db::gsCustCode, db::giOCode, Today());
    if (!b) return;
    PrintList(windowTitle(), db::gsUserOfficeName, PrintHeaderCenter(), 1, 0.15, 0.1, 0.5, 0.5,
              DayBalanceFooter(*b));
}

void FrmRPT_ord_prod::closeEvent(QCloseEvent* e) {
    // A price being typed is stored before the window goes; one refused keeps it open, but for
    // the program's end, which has stored it already.
    if (!EndListEdit() && !shell::ProgramEnding()) {
        e->ignore();
        return;
    }
    report_.CloseClassCache();
    OrdReportWindow::closeEvent(e);
}

void FrmRPT_ord_prod::SetMark(int row, const QString& mark) { spList->SetText(orc::Confirm, row, mark); }

void FrmRPT_ord_prod::spList_ButtonClicked(int col, int row, int buttonDown) {
    if (col != orc::Confirm || (buttonDown != 0 && buttonDown != 1)) return;
    const int mark = buttonDown;
    grid::SetBlockBackColor(spList, 1, row, spList->MaxCols(), row, mark == 1 ? kMarkedColour : kUnmarkedColour);
    if (report_.Filling() || settingMarks_) return;
    // The user's click: the cell shows the new mark already.
    SaveMarks({{row, mark, grid::GetCellText(spList, orc::Confirm, row), mark == 1 ? QStringLiteral("0") : QStringLiteral("1")}});
}

bool FrmRPT_ord_prod::SaveMarks(const std::vector<MarkChange>& changes) {
    const auto show = [this](int row, const QString& mark) {
        settingMarks_ = true;
        SetMark(row, mark);
        settingMarks_ = false;
    };
    db::Action action;
    std::size_t stored = 0;
    std::vector<int> unknown;  // the rows whose change's fate its box could not tell
    for (const MarkChange& c : changes) {
        show(c.row, c.after);
        std::optional<int> held;
        const Written w = WriteMark(grid::GetCellText(spList, orc::PCode, c.row),
                                    grid::GetCellText(spList, orc::OrdDate, c.row), busiMode_, c.mark, &held);
        if (w == Written::Stored) ++stored;
        else show(c.row, held ? QString::number(*held) : c.before);
        if (w == Written::CannotTell) unknown.push_back(c.row);
        // The first failure ends the action (also a lost answer found stored): its one box tells
        // that failure, and the rows after it keep their marks.
        if (!action.Failed()) continue;
        if (w != Written::CannotTell && w != Written::Partly && stored > 0 && stored < changes.size()) {
            using R = db::StatementOutcome::Result;
            const db::StatementOutcome* f = action.FirstFailure();
            const R kind = f ? f->result : R::Refused;
            QString head = QStringLiteral("자료확인이 실패하였습니다.");
            if (kind == R::LockWait || kind == R::Deadlock)
                head = QStringLiteral("다른 사용자가 같은 자료를 수정하고 있어 확인 표시를 모두 저장하지 못했습니다.");
            else if (kind == R::Lost || kind == R::ConnectFailed || kind == R::NotSent)
                head = QStringLiteral("서버와의 연결이 끊어져 작업을 마치지 못했습니다.");
            else if (kind == R::NoAnswer)
                head = db::Action::NoAnswerText(f->waitedSeconds);
            action.MarkNotStored(head + QStringLiteral("\r\n확인 표시 %1건 중 %2건은 저장되었고, 나머지는 저장되지 않았습니다.")
                                            .arg(changes.size())
                                            .arg(stored));
        }
        break;
    }
    const bool all = action.Finish() == db::Action::Verdict::Stored;
    // Once the box is read: the rows whose fate it could not tell show what the server stores,
    // where it answers again (a connection given up is made anew first).
    if (!unknown.empty() && db::ConnectAgainIfLost()) {
        db::ReadOnlyAction readOnly;
        for (const int row : unknown)
            if (const std::optional<int> mark = StoredMark(grid::GetCellText(spList, orc::PCode, row),
                                                           grid::GetCellText(spList, orc::OrdDate, row), busiMode_))
                show(row, QString::number(*mark));
    }
    return all;
}

void FrmRPT_ord_prod::spList_BlockSelected(int, int row, int col2, int row2) {
    std::vector<MarkChange> changes;
    for (int r = std::min(row, row2); r <= std::max(row, row2); ++r) {
        if (grid::GetCellText(spList, orc::OrdDate, r).isEmpty()) continue;  // subtotal and total rows
        const QString mark = grid::GetCellText(spList, orc::Confirm, r);
        if (mark == QStringLiteral("1")) changes.push_back({r, 0, QString(), mark});
        else changes.push_back({r, 1, QStringLiteral("1"), mark});
    }
    if (!changes.empty()) SaveMarks(changes);
    spList->SetActiveCell(col2, row2);
}

void FrmRPT_ord_prod::chkAllSelect_Click() {
    const bool all = chkAllSelect->isChecked();
    const int rows = spList->MaxRows();
    std::vector<MarkChange> changes;
    for (int r = 1; r <= rows; ++r) {
        if (grid::GetCellText(spList, orc::OrdDate, r).isEmpty()) continue;
        const QString mark = grid::GetCellText(spList, orc::Confirm, r);
        if (all && mark != QStringLiteral("1")) changes.push_back({r, 1, QStringLiteral("1"), mark});
        else if (!all && platform::Val(mark) == 1) changes.push_back({r, 0, QStringLiteral("0"), mark});
    }
    // All the marks are one action. When it did not store them all, the box stays as it was, so
    // that a click carries the same change out again.
    if (!changes.empty() && !SaveMarks(changes)) {
        const QSignalBlocker block(chkAllSelect);
        chkAllSelect->setChecked(!all);
    }
    chkAllSelect->setText(chkAllSelect->isChecked() ? QStringLiteral("전체해제") : QStringLiteral("전체확인"));
}

void FrmRPT_ord_prod::spList_EditMode(int col, int row, int mode, bool changeMade) {
    if (!supplierMode_) return;
    if (mode == 1) {
        editText_ = grid::GetCellText(spList, col, row);
    } else if (changeMade && col == orc::BuyPrice) {
        const QString text = grid::GetCellText(spList, col, row);
        const QString pcode = grid::GetCellText(spList, orc::PCode, row);
        // The purchase-price dialog's rules: a price below 0 or one the price columns cannot hold
        // is refused and the cell shows the stored price again; an accepted one is written as the
        // digits typed and shown as written (an emptied cell is the price 0), so every row of the
        // product shows what the server stores.
        // One action, from the read of what the price columns hold: when that read fails the
        // price is neither checked nor written, the action's box says so and the cell shows the
        // stored price again.
        db::Action action;
        const std::optional<controls::PriceRoom> room = controls::ReadPriceRoom();
        const QString refusal = room ? controls::PriceRefusal(text, *room) : QString();
        // A price not stored is given up: the cell shows what is stored, and the box names the
        // price typed.
        const auto givenUp = [&] {
            if (grid::GetCellText(spList, col, row) != text) action.NoteGivenUp(text);
            RefuseEdit();
        };
        if (!room || !refusal.isEmpty()) {
            spList->SetText(col, row, editText_);
            givenUp();
            action.Finish();
            if (room) platform::MsgInfo(refusal);
        } else {
            // One action: the cell shows what is stored before its box is read (the price before
            // when that cannot be read again).
            const QString price = controls::PriceForStatement(text);
            std::optional<QString> held;
            const Written w = WriteBuyPrice(pcode, price, &held);
            if (w == Written::Stored) {
                spList->SetText(col, row, price);
                SyncBuyPriceRows(spList, pcode, price, row);
            } else if (held) {
                spList->SetText(col, row, *held);
                SyncBuyPriceRows(spList, pcode, *held, row);
            } else {
                spList->SetText(col, row, editText_);
            }
            if (w != Written::Stored) givenUp();
            action.Finish();
            // A price whose fate the box could not tell: once the box is read, the rows show what
            // the server stores, where it answers again (a connection given up is made anew).
            if (w == Written::CannotTell && db::ConnectAgainIfLost()) {
                db::ReadOnlyAction readOnly;
                if (const std::optional<QString> stored = StoredBuyPrice(pcode)) {
                    spList->SetText(col, row, *stored);
                    SyncBuyPriceRows(spList, pcode, *stored, row);
                }
            }
        }
    }
    // Once an edit has ended the list has the focus again (a box may have taken it). When an edit
    // begins its editor keeps the focus, and so does an editor the grid has opened again since.
    QWidget* focus = QApplication::focusWidget();
    if (mode != 1 && focus != spList && !spList->isAncestorOf(focus)) spList->setFocus();
}

}  // namespace reports
