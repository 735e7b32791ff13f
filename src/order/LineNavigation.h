#pragma once
// How the cursor walks the line grid: the grid's last row is the input row where a new line is
// typed (in the supplier view, where no input row is added, the rules act on the last line). A new
// line always starts at the product name; Enter after the product name goes to the quantity, and
// Enter after the quantity goes to the product name of the input row (a staff user goes from the
// quantity to the unit price first, and from a price that gives an amount to the input row). Up
// from the input row lands on the quantity of the last line.
#include <QString>
#include <functional>

namespace order {

// Columns of the line grid the rules use.
enum LineCol : int {
    kColName = 4,
    kColQty = 9,
    kColPrice = 14,
    kColAmount = 15,
};

// Key codes as the grid raises them.
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyF4 = 115;
inline constexpr int kAsciiEnter = 13;

// The keys carried from the key events to the next LeaveCell.
struct NavKeys {
    bool enterPressed = false;     // m_enterPressed
    bool upFromInputRow = false;   // m_upFromInputRow
};

struct NavContext {
    int rowCount = 0;              // the grid's rows; the last is the input row
    bool staffLogin = false;
    bool lensOrder = false;
    // The text code reads from a cell (a number cell's plain number).
    std::function<QString(int col, int row)> cellText;
};

// The outcome of leaving a cell: the move happens, or it is cancelled and the cursor is put on
// (col, row) instead.
struct NavResult {
    bool cancel = false;
    int col = 0, row = 0;
    bool operator==(const NavResult&) const = default;
};

// KeyDown: Up on the input row outside the quantity column is remembered for the LeaveCell that
// follows; any other key forgets it. Returns true for F4, which deletes the active line.
bool LineKeyDown(NavKeys& keys, int keyCode, int activeCol, int activeRow, int rowCount);
// KeyPress: Enter is remembered until the editing of a cell next begins.
void LineKeyPress(NavKeys& keys, int keyAscii);
// LeaveCell from (col, row) to (newCol, newRow).
NavResult LineLeaveCell(NavKeys& keys, const NavContext& ctx, int col, int row, int newCol, int newRow);

}  // namespace order
