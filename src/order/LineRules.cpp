/*
 * Works out quantities and verdicts for an order line from plain numbers and flags, without any
 * stored state, so the functions can be called in any order. Quantities stay doubles throughout.
 * The box functions round to whole numbers before dividing through the shared Div and Mod, which
 * is what keeps a split, a cut to whole boxes and a refusal consistent with one another.
 */
#include "order/LineRules.h"

#include <cmath>
#include <cstdlib>

#include "platform/NumberFormat.h"

namespace order {

long long Whole(double v) { return (long long)std::nearbyint(v); }

namespace {

// Whole-number division toward zero and its remainder (the sign of the dividend) of whole numbers
// held as doubles: any quantity fits, the divisor is at least 1, and no negative zero shows.
double Div(double w, double p) { return std::trunc(w / p) + 0.0; }
double Mod(double w, double p) { return std::fmod(w, p) + 0.0; }

}  // namespace

BoxSplit SplitBox(const BoxSplit& typed, double perBox, int col, bool dovra, int mode) {
    BoxSplit s;
    const double per = perBox > 0 ? perBox : 0;
    // An edit of the quantity counts alone; any other column rebuilds the total from boxes and
    // pieces, so 2 boxes of 12 and 30 pieces make 54, split below into 4 boxes and 6 pieces.
    double t = col == 9 ? typed.qty : typed.boxes * per + typed.pieces;
    s.qty = t;
    if (per < 1) {
        s.pieces = t;
        return s;
    }
    if (per == 1) {
        s.boxes = t;
        return s;
    }
    if (t == 0) return s;
    const double p = std::nearbyint(per);
    if (dovra && mode == 1) {
        t = col == 9 ? typed.qty : typed.boxes * per;
        s.qty = t;
    } else if (dovra && mode == 2) {
        s.pieces = t;
        return s;
    }
    // Only the split is rounded: s.qty keeps its fraction, so 30.5 with 12 per box stays 30.5
    // beside 2 boxes and 6 pieces.
    const double w = std::nearbyint(t);
    s.boxes = Div(w, p);
    s.pieces = Mod(w, p);
    if (dovra && mode == 1 && s.pieces < 0) s.pieces = 0;
    return s;
}

double BoxOnlyQty(double qty, double perBox, bool oneIsBox, bool atLeastOneBox) {
    if (!(perBox >= 1)) return qty;
    if (oneIsBox && qty == 1) return perBox;
    if (qty <= 0) return qty;
    // With 12 per box, 30 leaves a rest of 6 and is cut to 24; 5 is cut to 0, which atLeastOneBox
    // lifts to 12.
    const double rest = Mod(std::nearbyint(qty), std::nearbyint(perBox));
    const double cut = rest != 0 ? qty - rest : qty;
    return atLeastOneBox && cut < perBox ? perBox : cut;
}

double BoxEditTotal(double boxes, double pieces, double perBox) {
    if (perBox <= 0) return pieces;
    // Carrying keeps the total: 1 box and 30 pieces at 12 per box become 3 boxes and 6 pieces, 42
    // either way.
    if (perBox >= 1 && std::fabs(pieces) >= perBox) {
        const double p = std::nearbyint(perBox), w = std::nearbyint(pieces);
        boxes += Div(w, p);
        pieces = Mod(w, p);
    }
    return boxes * perBox + pieces;
}

bool BoxOnlyRefused(int col, double qty, double pieces, double perBox, bool boxOnly) {
    if (!(perBox >= 1) || !boxOnly) return false;
    const double p = std::nearbyint(perBox);
    if (col == 9) return Mod(std::nearbyint(qty), p) != 0;
    if (col == 8) return pieces != 0 && Mod(std::nearbyint(pieces), p) != 0;
    return false;
}

bool WithinAllowance(double allowance, double otherLines, double qty) {
    return allowance <= 0 || otherLines + qty <= allowance;
}

bool CreditExceeded(double limit, int prepayMode, int saleStop, double remainCredit) {
    return (limit > 0 || prepayMode == 1) && saleStop != 2 && remainCredit < 0;
}

QString CreditMessage(double limit, int prepayMode, const QString& what) {
    // A prepay mode other than 0 gets the message without the limit figure.
    if (prepayMode != 0) return QStringLiteral("한도가 초과되어 ") + what;
    return QStringLiteral("『한도(") + platform::FormatNum(limit, 0, true, true) + QStringLiteral(")』가 초과되어 ") + what;
}

QString LineGuardRefusal(const LineGuardInputs& in) {
    if (in.staffLogin && !in.customerChosen) return QStringLiteral("거래처를 먼저 선택하세요.");
    if (in.ordRoute == 0) return QStringLiteral("온라인주문서에서 등록한 건이 아니면 수정을 할 수 없습니다.");
    if (in.receiptClosed) return QStringLiteral("접수마감한 자료는 추가나 수정을 할 수 없습니다.");
    if (in.orderingClosed) return QStringLiteral("주문이 마감되어 자료 추가나 수정을 할 수 없습니다.");
    if (in.pastOrderLocked) return QStringLiteral("이전 일자 주문은 수정할 수 없습니다.");
    if (!in.staffLogin && !in.customerHasLogin) return QStringLiteral("해당 업체는 주문ID가 없습니다.");
    return QString();
}

}  // namespace order
