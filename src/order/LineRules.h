#pragma once
// The rules of line entry that need no window: the box and piece split of a line's quantity, the
// whole-box rounding of box-only products, the purchase-allowance and credit checks, and the order
// in which an edit's checks refuse it.
#include <QString>

namespace order {

// A whole number as the line rules count: the nearest, halves to the even number.
long long Whole(double v);

// Boxes, pieces and quantity of a line.
struct BoxSplit {
    double boxes = 0, pieces = 0, qty = 0;
};
// The split after an edit of column col (7 boxes, 8 pieces, 9 quantity) with perBox pieces per
// box. In quantity-mode lines (dovra), mode 1 takes boxes only (pieces typed are dropped) and mode
// 2 pieces only. A box of less than one piece splits nothing: the quantity is all pieces; a box
// size below 0 counts as none, so typed boxes add nothing.
BoxSplit SplitBox(const BoxSplit& typed, double perBox, int col, bool dovra = false, int mode = 0);
// A picked quantity of a box-only product cut down to whole boxes (nothing changes without a box
// of at least one piece). The product entry turns a quantity of exactly 1 into one box first
// (oneIsBox); a stored line that takes the product keeps at least one box of a positive quantity
// (atLeastOneBox).
double BoxOnlyQty(double qty, double perBox, bool oneIsBox, bool atLeastOneBox = false);
// The quantity a box or piece edit stands for: pieces beyond a box carried into boxes. It is the
// quantity SplitBox gives for the edit, also for a box of less than one piece.
double BoxEditTotal(double boxes, double pieces, double perBox);
// True when a quantity (col 9) or a piece count (col 8) of a box-only product is not whole boxes
// (never for a box of less than one piece).
bool BoxOnlyRefused(int col, double qty, double pieces, double perBox, bool boxOnly);
// True when the order's quantity of a product (the other lines' sum plus this one) stays within its
// purchase allowance (0 or less: none).
bool WithinAllowance(double allowance, double otherLines, double qty);
// True when the customer's credit refuses a line: a limit (or prepaid orders), no sale-stop
// exception (2) and a remaining credit below 0.
bool CreditExceeded(double limit, int prepayMode, int saleStop, double remainCredit);
// The credit refusal's message, ending in what (e.g. "더 이상 자료를 입력할 수 없습니다.").
QString CreditMessage(double limit, int prepayMode, const QString& what);

// What the checks of a changed line cell look at, in their order.
struct LineGuardInputs {
    bool staffLogin = false;
    bool customerChosen = true;
    int ordRoute = 1;
    bool receiptClosed = false;
    bool orderingClosed = false;
    bool pastOrderLocked = false;  // past orders locked and the order date before today
    bool customerHasLogin = true;  // customer logins only
};
// The message of the first check that refuses the edit, "" when none does.
QString LineGuardRefusal(const LineGuardInputs& in);

}  // namespace order
