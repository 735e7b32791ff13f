#include "order/LineNavigation.h"

#include "platform/NumberFormat.h"

namespace order {

bool LineKeyDown(NavKeys& keys, int keyCode, int activeCol, int activeRow, int rowCount) {
    if (activeRow == rowCount && activeCol != kColQty && keyCode == kKeyUp) {
        keys.upFromInputRow = true;
        return false;
    }
    keys.upFromInputRow = false;
    return keyCode == kKeyF4;
}

void LineKeyPress(NavKeys& keys, int keyAscii) {
    if (keyAscii == kAsciiEnter) keys.enterPressed = true;
}

NavResult LineLeaveCell(NavKeys& keys, const NavContext& ctx, int col, int row, int newCol, int newRow) {
    const int n = ctx.rowCount;
    if (row != newRow) {
        if (newRow <= 0) return {};
        if (newRow == n) {
            // Into the input row: only at the product name, or once a product name is there.
            if (newCol == kColName) return {};
            if (!ctx.cellText(kColName, newRow).isEmpty()) return {};
            return {true, kColName, newRow};
        }
        if (row == n && newRow == n - 1 && keys.upFromInputRow) {
            keys.upFromInputRow = false;
            return {true, kColQty, newRow};
        }
        return {};
    }
    // Within the row: only Enter on the last line jumps.
    if (row + 1 != n || !keys.enterPressed) return {};
    if (ctx.staffLogin) {
        if (col == kColPrice && !ctx.lensOrder && platform::Val(ctx.cellText(kColAmount, row)) != 0)
            return {true, kColName, row + 1};
        if (col == kColName) return {true, kColQty, row};
        // The columns between the quantity and the unit price are locked: a staff user's next
        // entry is the price.
        if (col == kColQty) return {true, kColPrice, row};
    } else {
        if (col == kColQty && !ctx.lensOrder) return {true, kColName, row + 1};
        if (col == kColName) return {true, kColQty, row};
    }
    return {};
}

}  // namespace order
