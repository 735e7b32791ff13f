#include "order/OrderPrint.h"

#include <vector>

#include "db/SessionState.h"
#include "grid/GridPrinter.h"
#include "grid/PrintCodes.h"
#include "grid/modSpreadPrint.h"
#include "order/OrderGrids.h"

namespace order {

namespace {

// The order printout's own page: portrait, 0.8 inch left and right (the window's print set-up
// section may store others).
const QString kOrderPrintSection = QStringLiteral("FrmMain");
constexpr double kSideMargin = 0.8;
// Points between the office name and the centre text, and a share kept free for the small
// differences between one printer's text widths and another's.
constexpr double kGap = 6;
constexpr double kSlack = 0.97;

// The header line with the office name and the centre text, as the print service writes it.
grid::PrintLine HeaderLine(const QString& officeName) {
    const std::vector<grid::PrintLine> lines = grid::ParsePrintCodes(
        grid::BuildPrintHeader(QString(), officeName, QStringLiteral("("), 16), grid::DefaultPrintFont());
    return lines.size() >= 3 ? lines[2] : grid::PrintLine();
}

}  // namespace

QString OrderPrintTitle(int ordPart) {
    return ordPart != 0 ? QStringLiteral("주문서(발주)") : QStringLiteral("주문서(수주)");
}

bool OrderPrintShowsAmount(bool staffLoginAllowed, bool staffLogin, int amtHide) {
    if (amtHide != 0) return false;
    return !staffLoginAllowed || staffLogin;
}

QString OrderPrintHeader(const QString& orderDate, const QString& deliveryDate, const QString& memo,
                         const QString& totalCaption, bool showAmount) {
    return OrderPrintHeader(orderDate, deliveryDate, memo, totalCaption, showAmount,
                            OrderHeaderRoom(db::gsOfficeName), OrderHeaderWidth);
}

QString OrderPrintHeader(const QString& orderDate, const QString& deliveryDate, const QString& memo,
                         const QString& totalCaption, bool showAmount, double room,
                         const std::function<double(const QString&)>& width) {
    QString head = QStringLiteral("(주문일:") + orderDate;
    if (!deliveryDate.isEmpty()) head += QStringLiteral(",납품일:") + deliveryDate;
    const QString tail = (showAmount ? QStringLiteral(",합계금액:") + totalCaption : QString()) + QLatin1Char(')');
    auto with = [&](const QString& m) { return m.isEmpty() ? head + tail : head + QLatin1Char(',') + m + tail; };
    const QString whole = with(memo);
    if (memo.isEmpty() || width(whole) <= room) return whole;
    // The longest start of the memo that fits with an ellipsis (a syllable is never split: the
    // memo is cut between characters).
    qsizetype lo = 0, hi = memo.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (width(with(memo.left(mid) + QChar(0x2026))) <= room) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    if (lo > 0 && memo.at(lo - 1).isHighSurrogate()) --lo;
    return lo > 0 ? with(memo.left(lo).trimmed() + QChar(0x2026)) : with(QString());
}

std::vector<int> OrderPrintNarrowColumns() { return {dc::Name, dc::Norm, dc::Nursery, dc::Remark}; }

double OrderHeaderRoom(const QString& officeName) {
    const grid::PrintLine line = HeaderLine(officeName);
    double left = 0;
    for (const grid::PrintRun& r : line.place[0]) left += grid::PrintTextWidth(r.font, r.text);
    const double page = grid::StoredPrintableWidth(kOrderPrintSection, 1, kSideMargin, kSideMargin);
    return (page - (left > 0 ? left + kGap : 0)) * kSlack;
}

double OrderHeaderWidth(const QString& text) {
    static const grid::PrintFont font = [] {
        const grid::PrintLine line = HeaderLine(QString());
        return line.place[1].empty() ? grid::DefaultPrintFont() : line.place[1].front().font;
    }();
    return grid::PrintTextWidth(font, text);
}

}  // namespace order
