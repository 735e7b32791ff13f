/*
 * Gives list grids their common look and offers helpers for locking, number cells, moving columns
 * and totals. Much of it works through the grid's current cell: Col and Row, or a block up to Col2
 * and Row2, choose what the next property call changes, -1 standing for all columns or rows. Many
 * helpers leave that selection changed, so callers should set their own before using it. The sum
 * formulas are written in R1C1 form, the reference style that both design functions switch on.
 * Work run through Step reports its errors in a box and continues; elsewhere they reach the
 * caller.
 */
#include "grid/modSpread60.h"

#include <cmath>
#include <functional>

#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"

namespace grid {
namespace {

// Runs one step; an error of the grid is reported in the procedure's box and the caller goes on.
bool Step(const QString& where, const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, where);
    } catch (const std::exception& e) {
        // ErrBox is given an AppError, so other standard exceptions are wrapped as error 5 with
        // their own text. Something thrown that is not a std::exception passes through Step.
        platform::ErrBox(platform::AppError(5, QStringLiteral("SpreadGrid"), QString::fromLocal8Bit(e.what())), where);
    }
    return false;
}

const QString kDesignWhere = QStringLiteral("CommonSpreadDesign of Module MduSpread");
const QString kMoveWhere = QStringLiteral("SpreadMyMoveCols of Module modSpread60");
const QString kSumWhere = QStringLiteral("SetColSumFormula2 of Module modSpread60");

void CornerNo(SpreadGrid* sp) {
    sp->SetText(0, 0, QStringLiteral("No"));
    // With several heading rows the corner is one cell wide and as high as all of them, so "No"
    // stands once.
    if (sp->ColHeaderRows() > 1) sp->AddCellSpan(0, 0, 1, sp->ColHeaderRows());
}

void ActionKeysOff(SpreadGrid* sp) {
    for (int action = 0; action <= 2; ++action) sp->SetActionKey(action, false, false, 0);
}

}  // namespace

void SaveEvenRowBackColor(const QString& value) {
    platform::SaveSetting(kEvenRowColorApp, kEvenRowColorSection, kEvenRowColorKey, value);
}

int GetLockBackColor() { return RGB(225, 225, 225); }
int GetNormalBackColor() { return RGB(255, 255, 255); }

int GetEvenRowBackColor() {
    const QString v = platform::GetSetting(kEvenRowColorApp, kEvenRowColorSection, kEvenRowColorKey);
    const double n = std::nearbyint(platform::Val(v));  // halves to the even neighbour
    // Zero, which is also what a missing setting yields, selects the default colour; a stored 0
    // can therefore not mean black. The range is tested before the cast because converting a
    // double too large for int is undefined.
    if (n == 0 || !std::isfinite(n) || std::fabs(n) > 2147483647.0) return RGB(243, 249, 251);
    return int(n);
}

// Each group of settings runs in its own Step: a failure skips the rest of that group but not the
// groups after it.
void CommonSpreadDesign(SpreadGrid* sp, bool bLock, bool bClearRows, bool bHeaderSort, bool bSingleSelect,
                        bool bOddEven) {
    Step(kDesignWhere, [&] { sp->setAppearanceStyle(0); });
    Step(kDesignWhere, [&] {
        if (bLock) {
            // Single selection takes effect for a locked grid alone; with bLock false the
            // parameter is ignored and permanent edit mode is set instead.
            if (bSingleSelect) sp->setOperationMode(kOpSingleSelect);
            sp->setCursorType(0);
            sp->setCursorStyle(2);
            sp->setSelectBlockOptions(0);
            sp->setCol(-1);
            sp->setRow(-1);
            sp->setLock(true);
        } else {
            sp->setEditModePermanent(true);
            sp->setEditModeReplace(true);
        }
    });
    Step(kDesignWhere, [&] { sp->setNoBeep(true); });
    Step(kDesignWhere, [&] {
        if (bHeaderSort) sp->setUserColAction(1);
    });
    Step(kDesignWhere, [&] {
        if (db::gbStarted) {
            sp->setShadowColor(RGB(204, 226, 244));
            sp->setShadowText(RGB(0, 0, 0));
        }
    });
    Step(kDesignWhere, [&] {
        sp->setDAutoCellTypes(true);
        sp->setBackColorStyle(1);
        sp->setSelBackColor(RGB(254, 254, 186));
        sp->setTextTip(1);
    });
    Step(kDesignWhere, [&] {
        // Setting the row count to 0 drops the present rows, so a grid whose rows must survive has
        // to pass bClearRows as false, as InitTotalSpread does.
        if (bClearRows) sp->setMaxRows(0);
    });
    Step(kDesignWhere, [&] { sp->SetRefStyle(kRefStyleR1C1); });
    Step(kDesignWhere, [&] {
        if (bOddEven) sp->SetOddEvenRowColor(GetNormalBackColor(), RGB(0, 0, 0), GetEvenRowBackColor(), RGB(0, 0, 0));
    });
    Step(kDesignWhere, [&] { ActionKeysOff(sp); });
    Step(kDesignWhere, [&] {
        // The corner label is also tied to bClearRows: a design that keeps its rows leaves the
        // corner text alone.
        if (sp->RowHeadersShow() && bClearRows) CornerNo(sp);
    });
}

// Like the common design, but with one editable column, and the rows are always cleared. There is
// no Step here: the first error leaves the remaining settings undone and goes to the caller.
void SpreadDesignEditCol(SpreadGrid* sp, long editCol, bool bHeaderSort, bool bOddEven) {
    sp->setAppearanceStyle(0);
    sp->setNoBeep(true);
    sp->setCursorType(0);
    sp->setCursorStyle(2);
    sp->setCol(-1);
    sp->setRow(-1);
    sp->setLock(true);
    // The order matters: the whole grid was locked just before, and this opens the one column
    // again. Locking last would close it too.
    sp->setCol(int(editCol));
    sp->setRow(-1);
    sp->setLock(false);
    sp->setBackColorStyle(1);
    sp->setSelBackColor(RGB(0, 80, 250));
    sp->setSelectBlockOptions(4);
    sp->setMaxRows(0);
    sp->SetRefStyle(kRefStyleR1C1);
    if (db::gbStarted) {
        sp->setShadowColor(RGB(204, 226, 244));
        sp->setShadowText(RGB(0, 0, 0));
    }
    if (sp->RowHeadersShow()) CornerNo(sp);
    sp->setTextTip(1);
    if (bHeaderSort) sp->setUserColAction(1);
    if (bOddEven) sp->SetOddEvenRowColor(GetNormalBackColor(), RGB(0, 0, 0), GetEvenRowBackColor(), RGB(0, 0, 0));
    ActionKeysOff(sp);
}

void SetNumberCell(SpreadGrid* sp, long col, int decPlaces, bool vCenter, long row, bool negRed, bool hCenter) {
    sp->setCol(int(col));
    sp->setRow(int(row));
    sp->setCellType(kCellTypeNumber);
    sp->setTypeNumberDecPlaces(decPlaces);
    sp->setTypeNumberShowSep(true);
    sp->setTypeNumberMax(kNumberCellMax);
    sp->setTypeNumberMin(-kNumberCellMax);
    // The three switches can only turn something on; false leaves the cell's present alignment or
    // negative colour as it is.
    if (vCenter) sp->setTypeVAlign(kVAlignCenter);
    if (hCenter) sp->setTypeHAlign(kHAlignCenter);
    if (negRed) sp->setTypeNegRed(true);
}

void SetColLock(SpreadGrid* sp, long col, bool setColor, bool lock) {
    sp->setCol(int(col));
    sp->setRow(-1);
    sp->setLock(lock);
    // Unlocking with setColor paints the column in the normal colour, whereas SetRowLock leaves
    // the colour of an unlocked row untouched.
    if (setColor) sp->setBackColor(lock ? GetLockBackColor() : GetNormalBackColor());
}

void SetRowLock(SpreadGrid* sp, long row, bool setColor, bool lock) {
    sp->setCol(-1);
    sp->setRow(int(row));
    sp->setLock(lock);
    if (setColor && lock) sp->setBackColor(GetLockBackColor());
}

void SetColHidden(SpreadGrid* sp, long col, bool hidden) {
    // The current column is put back afterwards, so a caller may use this in the middle of its own
    // Col and Row work.
    const int saved = sp->Col();
    sp->setCol(int(col));
    sp->setColHidden(hidden);
    sp->setCol(saved);
}

// Inserts n blank columns at target, moves the range into them and deletes the emptied ones. With
// first 2, last 3 and target 6, the blanks are 6 and 7, and after columns 2 and 3 are deleted the
// moved pair stands at 4 and 5, just before the old column 6.
void SpreadMyMoveCols(SpreadGrid* sp, long first, long last, long target) {
    const int n = int(last - first + 1);
    Step(kMoveWhere, [&] { sp->setReDraw(false); });
    Step(kMoveWhere, [&] {
        // Widened by n before the insert and narrowed by n after the delete, so the column count
        // ends as it began.
        sp->setMaxCols(sp->MaxCols() + n);
        sp->InsertCols(int(target), n);
    });
    const bool right = target > first;
    Step(kMoveWhere, [&] {
        if (right) {
            sp->MoveColRange(int(first), int(last), int(target));
        } else {
            // Inserting to the left of the range has pushed it n columns to the right: moving 5 to
            // 2 takes column 6 as the source, and the delete below uses the same shift.
            sp->MoveColRange(int(first) + n, int(last) + n, int(target));
        }
    });
    Step(kMoveWhere, [&] {
        sp->DeleteCols(right ? int(first) : int(first) + n, n);
        sp->setMaxCols(sp->MaxCols() - n);
    });
    // As a Step of its own this runs even when one before it failed, so the grid is not left with
    // drawing switched off.
    Step(kMoveWhere, [&] { sp->setReDraw(true); });
}

void DeleteSpreadRow(SpreadGrid* sp, long& row, bool notify, bool shrink) {
    // row is a reference: -2 is replaced by the active row's number in the caller's variable as
    // well.
    if (row == -2) row = sp->ActiveRow();
    sp->DeleteRows(int(row), 1);
    // Shrinking to the data row count removes empty rows at the end too, not just the one deleted.
    if (shrink) sp->setMaxRows(sp->DataRowCnt());
    sp->Refresh();
    if (notify) platform::ShowFloatMsg(QStringLiteral("자료를 삭제하였습니다."), 500, 1);
}

void SetBlockBackColor(SpreadGrid* sp, long col, long row, long col2, long row2, int colour) {
    sp->setCol(int(col));
    sp->setRow(int(row));
    sp->setCol2(int(col2));
    sp->setRow2(int(row2));
    sp->setBlockMode(true);
    sp->setBackColor(colour);
    // Block mode has to be ended, or the next property set by a caller would still apply to the
    // block.
    sp->setBlockMode(false);
}

QString GetCellText(SpreadGrid* sp, long col, long row) {
    if (col == -2) col = sp->ActiveCol();
    if (row == -2) row = sp->ActiveRow();
    // A cell of the grid's rows is read straight from the sheet: callers read whole rows cell by
    // cell (an order line as its edit begins), and a variant per cell costs more than the read.
    if (col >= 0 && col <= sp->MaxCols() && row >= 1 && row <= sp->MaxRows()) return sp->Model()->Text(int(col), int(row));
    QVariant v;
    // Heading cells and addresses outside the grid take this way; when GetText finds nothing the
    // result is an empty text.
    if (sp->GetText(int(col), int(row), v)) return v.toString();
    return QString();
}

double GetCellVal(SpreadGrid* sp, long col, long row) {
    if (col == -2) col = sp->ActiveCol();
    if (row == -2) row = sp->ActiveRow();
    // Row 0, the headings and addresses outside the grid are converted from their text; column 0
    // of a normal row is still read directly from the sheet.
    if (col < 0 || col > sp->MaxCols() || row < 1 || row > sp->MaxRows()) return platform::Val(GetCellText(sp, col, row));
    return sp->Model()->Val(int(col), int(row));
}

void ApplyGridDefaults(SpreadGrid* sp) { (void)sp; }

// ---------------------------------------------------------------------------------------------
// totals

void InitTotalSpread(SpreadGrid* spTot, SpreadGrid* spList, long labelCol) {
    spTot->setAppearanceStyle(0);
    spTot->setMaxCols(spList->MaxCols());
    if (spTot->MaxRows() < 1) spTot->setMaxRows(1);  // the totals grid is one row
    for (int c = 1; c <= spList->MaxCols(); ++c) {
        spList->setCol(c);
        spTot->setCol(c);
        if (spList->ColHidden()) {
            spTot->setColHidden(true);
        } else {
            spTot->setColHidden(false);
            spTot->SetColWidth(c, spList->ColWidth(c));
        }
    }
    // bClearRows is false here to keep the totals row made above. The call must come before the
    // next two lines, since it sets single selection, which the totals grid replaces with normal
    // mode.
    CommonSpreadDesign(spTot, true, false, true, true, true);
    spTot->setOperationMode(kOpNormal);
    spTot->setSelectBlockOptions(0);
    spTot->SetText(int(labelCol), 1, QStringLiteral("[합 계]"));
    spTot->SetActiveCell(0, 0);
    spTot->setCol(-1);
    spTot->setRow(spTot->MaxRows());
    spTot->setBackColor(RGB(224, 240, 224));
    spTot->setGrayAreaBackColor(RGB(224, 240, 224));
    if (spList->RowHeadersShow()) {
        spTot->setRowHeadersShow(true);
        spTot->SetColWidth(0, spList->ColWidth(0));
        spTot->setCol(0);
        spTot->setRow(1);
        spTot->setCellType(kCellTypeStaticText);
        spTot->SetText(0, 1, QStringLiteral(" "));
    }
}

void InsertTotalRow(SpreadGrid* sp, long labelCol, bool bold, const QVariant& label, int backColor, long row) {
    int r;
    if (row == -1) {
        sp->setMaxRows(sp->MaxRows() + 1);
        r = sp->MaxRows();
    } else {
        // A row outside the grid is ignored without a message. Otherwise the total takes the given
        // place: with 10 rows and row 4 the grid grows to 11 and the old row 4 becomes row 5.
        if (row < 1 || row > sp->MaxRows()) return;
        sp->setMaxRows(sp->MaxRows() + 1);
        sp->InsertRows(int(row), 1);
        r = int(row);
    }
    sp->SetText(int(labelCol), r, label);
    sp->setCol(1);
    sp->setRow(r);
    sp->setCol2(sp->MaxCols());
    sp->setRow2(r);
    sp->setBlockMode(true);
    sp->setBackColor(backColor);
    sp->setLock(true);
    sp->setBlockMode(false);
    sp->setCol(0);
    sp->setRow(r);
    // The tag sits in the row header cell, column 0, the same column SetColSumFormula2 searches
    // for its subtotal tag.
    sp->setCellTag(kTagGrandTotal);
    if (bold) {
        sp->setCol(-1);
        sp->setRow(r);
        sp->setFontBold(true);
        if (sp->RowHeadersShow()) {
            // The bold font was set for the whole row, so the header cell is set back to normal
            // afterwards.
            sp->setCol(0);
            sp->setFontBold(false);
        }
    }
    if (sp->MaxRows() > 1 && r > 1) {
        sp->setRow(r - 1);
        const bool hidden = sp->RowHidden();
        // The new row copies the height of the row above it. A hidden row is shown while its
        // height is read and then hidden again; a total in row 1 has no row above and keeps its
        // own height.
        if (hidden) sp->setRowHidden(false);
        const double h = sp->RowHeight(r - 1);
        if (hidden) sp->setRowHidden(true);
        sp->SetRowHeight(r, h);
    }
}

void SetColSumFormula(SpreadGrid* sp, long col, bool byValue, long row) {
    if (byValue) {
        SetColSumFormula2(sp, col, row);
        return;
    }
    const int target = row < 1 ? sp->MaxRows() : int(row);
    if (target < 1) return;
    sp->setCol(int(col));
    sp->setRow(target);
    // Column 3 with target row 10 gives SUM(R1C3:R9C3); the first arg fills both places of %1.
    // Subtotal rows are part of this range, unlike in the sum by value.
    sp->setFormula(QStringLiteral("SUM(R1C%1:R%2C%1)").arg(col).arg(std::max(1, target - 1)));
}

void SetColSumFormula2(SpreadGrid* sp, long col, long row) {
    Step(kSumWhere, [&] {
        const int target = row < 1 ? sp->MaxRows() : int(row);
        if (target < 1) return;
        double total = 0;
        const SheetModel* m = sp->Model();
        const bool inGrid = col >= 0 && col <= sp->MaxCols();
        for (int i = 1; i < target; ++i) {
            // Subtotal rows are left out so that their amounts do not count twice: 10, 20, a
            // subtotal of 30 and 5 above target row 5 give 35.
            if (m->HasCellTag(0, i, kTagSubTotal)) continue;
            if (inGrid) total += m->Val(int(col), i);
        }
        // The total is a value: a column formula must not hide it in the total row.
        sp->setCol(int(col));
        sp->setRow(target);
        if (!sp->Formula().isEmpty()) sp->setFormula(QString());
        sp->SetText(int(col), target, total);
    });
}

void SetColSumToCell(SpreadGrid* sp, long sourceCol, long targetCol) {
    // "SUM(R1Cc:RnCc)" written straight into one buffer: the order window sets five of these for
    // every line it adds.
    char16_t buf[64];
    // put and number do not check the buffer's end. Two column numbers of 20 characters and a
    // ten-digit row count make 61 characters, which fits in 64; a longer text needs a larger
    // buffer.
    int n = 0;
    const auto put = [&](const char* s) {
        while (*s) buf[n++] = char16_t(*s++);
    };
    const auto number = [&](long v) {
        char digits[24];
        int k = 0;
        // The subtraction in unsigned arithmetic also yields the magnitude of the smallest long,
        // whose plain negation would overflow.
        unsigned long u = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
        if (v < 0) buf[n++] = u'-';
        do {
            // Digits come out lowest first and are copied backwards below. The loop body runs at
            // least once, so 0 is written as "0".
            digits[k++] = char('0' + u % 10);
            u /= 10;
        } while (u);
        while (k) buf[n++] = char16_t(digits[--k]);
    };
    put("SUM(R1C");
    number(sourceCol);
    put(":R");
    number(sp->MaxRows());
    put("C");
    number(sourceCol);
    put(")");
    const QString sum(reinterpret_cast<const QChar*>(buf), n);
    // Within a change group of a grid that is not drawn, a sum that is all its column holds only
    // takes the new range: emptying the column first would end in the same cells, and the group
    // announces only the sums' end values.
    const SheetModel* m = sp->Model();
    if (m->InChangeGroup() && m->InBatch() && m->OnlyOwnFormulaInColumn(int(targetCol), 1)) {
        // Leaves the current cell at targetCol, row 1, just as the longer way below does.
        sp->setCol(int(targetCol));
        sp->setRow(1);
        sp->setFormula(sum);
        return;
    }
    // Empties the whole target column, formulas first and then texts, before row 1 receives the
    // sum. targetCol must differ from sourceCol, or the values to be summed are erased and the
    // formula refers to its own cell.
    sp->setCol(int(targetCol));
    sp->setRow(-1);
    sp->setFormula(QString());
    sp->setText(QString());
    sp->setRow(1);
    sp->setFormula(sum);
}

}  // namespace grid
