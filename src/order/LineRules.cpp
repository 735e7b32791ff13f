#include "order/LineRules.h"

#include <cmath>
#include <cstdlib>

#include "platform/NumberFormat.h"

namespace order {

long long Whole(double v) { return (long long)std::nearbyint(v); }

BoxSplit SplitBox(const BoxSplit& typed, double perBox, int col, bool dovra, int mode) {
    BoxSplit s;
    double t = col == 9 ? typed.qty : typed.boxes * perBox + typed.pieces;
    s.qty = t;
    if (perBox < 1) {
        s.pieces = t;
        return s;
    }
    if (perBox == 1) {
        s.boxes = t;
        return s;
    }
    if (t == 0) return s;
    const long long p = Whole(perBox);
    if (dovra && mode == 1) {
        t = col == 9 ? typed.qty : typed.boxes * perBox;
        s.qty = t;
    } else if (dovra && mode == 2) {
        s.pieces = t;
        return s;
    }
    const long long w = Whole(t);
    s.boxes = double(w / p);
    s.pieces = double(w % p);
    if (dovra && mode == 1 && s.pieces < 0) s.pieces = 0;
    return s;
}

double BoxOnlyQty(double qty, double perBox, bool oneIsBox) {
    if (perBox <= 0) return qty;
    if (oneIsBox && qty == 1) return perBox;
    if (qty <= 0) return qty;
    const long long rest = Whole(qty) % Whole(perBox);
    return rest != 0 ? qty - double(rest) : qty;
}

double BoxEditTotal(double boxes, double pieces, double perBox) {
    if (perBox <= 0) return pieces;
    if (std::fabs(pieces) >= perBox) {
        const long long p = Whole(perBox), w = Whole(pieces);
        boxes += double(w / p);
        pieces = double(w % p);
    }
    return boxes * perBox + pieces;
}

bool BoxOnlyRefused(int col, double qty, double pieces, double perBox, bool boxOnly) {
    if (perBox <= 0 || !boxOnly) return false;
    const long long p = Whole(perBox);
    if (col == 9) return Whole(qty) % p != 0;
    if (col == 8) return pieces != 0 && Whole(pieces) % p != 0;
    return false;
}

bool WithinAllowance(double allowance, double otherLines, double qty) {
    return allowance <= 0 || otherLines + qty <= allowance;
}

bool CreditExceeded(double limit, int prepayMode, int saleStop, double remainCredit) {
    return (limit > 0 || prepayMode == 1) && saleStop != 2 && remainCredit < 0;
}

QString CreditMessage(double limit, int prepayMode, const QString& what) {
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
