#pragma once
// The orders-by-date report: for the products whose main supplier is the session customer, one
// row per order line of one order type in a period, with the order's dates, customer, memo and
// person in charge, the product, the ordered quantity split by what became of it (delivered,
// cancelled, postponed, kept, outstanding), the delivery receiver data and the times of entry and
// change; a "[소 계]" row after each order and a closing "[합 계]" row with the number of
// customers. Two statements per query: the lines, and the sums of their component lines by state.
#include <QString>
#include <QVariant>
#include <optional>

#include "reports/OrdReportFilter.h"

namespace grid {
class SpreadGrid;
}

namespace reports {

// Columns of the orders-by-date list.
namespace odc {
enum : int {
    RegDate = 1,
    OrdDate,
    DelDate,
    ShipDate,
    Cust,
    Site,
    OrdMemo,
    Charge,
    Name,
    Norm,
    Ordered,  // 11
    Delivered,
    Cancelled,
    Postponed,
    Kept,
    Open,  // 16
    Price,
    OrdAmount,
    OpenAmount,
    Remark,  // 20
    OrdNo,
    Route,
    RecvName,  // 23: the delivery receiver columns 23 to 28
    RecvTel,
    RecvHp,
    RecvAddr,
    RecvMemo,
    Invoice,  // 28
    PCode,
    PCode2,
    Barcode,
    BuyPrice,
    SalePrice,
    Margin,
    LoadPlace,  // 35
    OrdTime,
    RegUser,
    LastModify,  // 38
    Count = LastModify
};
}

// The filters of one query and the session values it depends on.
struct OrdDateFilter : OrdReportFilter {};

// The two statements of a query.
// The class narrows this report only together with a typed product name (no product code).
bool OrdDateClassApplies(const OrdReportFilter& f);
QString OrdDateListSql(const OrdDateFilter& f);
QString OrdDateComponentSql(const OrdDateFilter& f);

// The quantity cells 11 to 16 of one line; an empty entry leaves its cell unwritten.
struct OrdDateQty {
    std::optional<QVariant> cell[6];  // index 0 is column 11
    const std::optional<QVariant>& col(int c) const { return cell[c - odc::Ordered]; }
};
// ordered and processed as the result set gives them, state the line's deltype, s1 to s4 the sums
// of its delivered, cancelled, kept and postponed component lines, remark the line remark.
OrdDateQty OrdDateQuantities(const QString& ordered, const QString& processed, int state, double s1, double s2,
                             double s3, double s4, const QString& remark);

// "yymmddhhmm" as "yy-mm-dd hh:mm"; "" for any other length.
QString OrdTimeText(const QString& ordtime);

class OrdDateReport {
  public:
    // Headings, number cells, merging and the shown columns of the list (and of its hidden
    // companion grid, which gets the common design only).
    static void InitSheet(grid::SpreadGrid* sp, grid::SpreadGrid* companion = nullptr);

    // Runs the query into sp: the rows, the grand-total row and the subtotal rows. Returns the
    // number of lines listed, -1 when a statement failed (the list then stays empty).
    long Refresh(grid::SpreadGrid* sp, const OrdDateFilter& f);

    int customers() const { return customers_; }

  private:
    int customers_ = 0;
};

}  // namespace reports
