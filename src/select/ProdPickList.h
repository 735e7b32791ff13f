#pragma once
// The rules of the product search window's list, on its grid and without the window: the
// settings of one search and how its parameter list sets them, filling the list from the product
// statement with the shown price, the customer's special prices and discounts, the record of a
// row (sets expanded into their components), the split of a quantity into boxes and pieces, the
// check marks and quantity edits of multi-pick mode, and the choice.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "select/OrderTimeWindow.h"

namespace db {
class Recordset;
}
namespace grid {
class SpreadGrid;
}

namespace selection {

// Columns of the product list.
enum ProdListCol : int {
    kColMark = 1,        // check mark ("1" ticked); its heading counts rows ticked by a click
    kColPType = 2,       // 구분
    kColCode = 3,        // 코드
    kColCode2 = 4,       // 관리코드
    kColBarcode = 5,     // 바코드
    kColQty = 6,         // 수량
    kColName = 7,        // 상품명
    kColNorm = 8,        // 규격
    kColBox = 9,         // 박스 (ordered)
    kColPiece = 10,      // 낱개 (ordered)
    kColUnit = 11,       // 단위
    kColVolume = 12,     // 부피
    kColStock = 13,      // 현재고
    kColStockBox = 14,   // 박스 (stock)
    kColStockPiece = 15, // 낱개 (stock)
    kColColor = 16,      // 색상
    kColTax = 17,        // 세액
    kColSalePrice = 18,  // 매출가 of the office
    kColPrice = 19,      // 매출가 shown
    kColMemo = 20,       // 비고
    kColClassName = 21,  // 분류명
    kColPic1 = 22,       // pic1 to pic6: 22 to 27
    kColSetFlag = 28,    // 세트구분 (bmanage)
    kColPackQnt = 29,    // 내품수
    kColLastDate = 30,   // 최종거래일자
    kColLastQty = 31,    // 최종거래수량
    kProdListCols = 31
};

// The product list as designed: 31 columns with their headings, widths and designed hidden
// columns, the check-box column and number cells with the quantity and unit-price decimals.
void DesignProdList(grid::SpreadGrid* sp, int qtyDec, int priceDec);

// The settings of one search, reset to these defaults each time the window loads.
struct ProdSelSettings {
    int iStockView = 0;      // > 0: the stock column
    QString sCustCode;       // the customer
    long lOrdType = 2;       // 0 the supplier view, 1 a customer's purchase order, 2 none
    int iMultiPick = 0;      // 1: several rows with quantities
    int iPTypeFilter = 0;    // product-type filter 1 to 6
    int iSetSearch = 0;      // set products listed too
    int iSetRefuse = 0;      // set products refused
    int iSetExpand = 0;      // a picked set expanded also in single pick
    bool bNoTimeCheck = false;
    bool bMainSupplierOnly = false;
    bool bCustProdOnly = false;
    bool bCustClassOnly = false;
    bool showSetOnly = false;  // the check box "세트만" is offered
};

// Sets the settings from the fields of a parameter list (separated by NUL, read by position; a
// field present but empty, or no number, reads as 0; fields missing at the end leave the setting
// as it is). The set fields are read only under set-product management.
void ApplyFindParams(ProdSelSettings& s, const QString& param, bool setManage);
// The customer filters of a search: only the main supplier's products (the per-user setting),
// only designated products or classes (the options), each only for a customer and an order type.
void ApplyCustomerFilters(ProdSelSettings& s, bool mainSupplierSetting, bool assignedProdOption,
                          bool assignedClassOption);

// Boxes and pieces of a quantity q for p pieces per box: p below 1 gives (0, q), p of 1 (q, 0);
// otherwise q and p as whole numbers (halves to even), q div p and the remainder with q's sign.
void SplitBoxes(double p, double q, double* boxes, double* pieces);

// How a refresh fills the list.
struct ProdFillOptions {
    bool tallyn = false;          // no product type in the database
    bool boxMode = false;         // quantities in boxes and pieces
    bool flagA = false;           // the volume column
    bool priceList = false;       // the statement carries the customer's price list
    int multyPriceBase = 0;       // base of list prices: 0 buy, 1 sale, 2 base price
    int priceDec = 0;
    bool lockQtyByBox = false;    // a row takes quantities only in boxes (or only in pieces)
};

// What the shown price of a customer's purchase order takes into account.
struct ProdPriceRules {
    bool applies = false;         // a customer and order type 1, and the shown price visible
    bool specialPrices = false;   // the customer's special prices apply
    bool skipZeroSpecial = false; // a special price of 0 counts as none
    QString custCode;
    QString today;                // "yyyy-mm-dd"
    int blockSize = 1000;         // product codes per special-price statement
    // A list longer than this reads all of the customer's valid special prices in one statement
    // instead (the rows of products not listed are passed over).
    int wholeCustomerAbove = 1000;
};

class ProdPickList {
  public:
    explicit ProdPickList(grid::SpreadGrid* sp);

    grid::SpreadGrid* Grid() const { return sp_; }
    ProdSelSettings settings;

    // Session switches (the window copies them from the session at each search).
    bool boxMode = false;         // "ON주문시박스관리"
    bool defaultQty0 = false;     // "온주기본수량0"
    bool oneBoxProc = true;       // "온주1박스처리"
    bool noMinusQty = false;      // "온주마이너스수량입력불가"
    int setProdMode = 0;          // "세트상품처리방식": 1 keeps a set as one line
    int officeCode = 0;
    bool lockQtyByBox = false;    // the column-lock subscriber list
    // Whether a product may be ordered now (order time windows); unset: always allowed. A window
    // that could not be read ends a choice with nothing handed back.
    std::function<OrderTime(const QString& code, bool showMsg)> orderTimeLimited;
    bool staffLoginAllowed = false;  // the order time windows are checked

    // ---- filling ----
    // Rows from the product statement's result, in its order; the shown price by the price list.
    // Keeps each row's class for the class discount of ApplyShownPrices.
    void Fill(db::Recordset& rs, const ProdFillOptions& o);
    // The customer's special prices and discounts over the shown prices (the line-pricing rule).
    // Returns the number of statements it ran.
    int ApplyShownPrices(const ProdPriceRules& r);

    // ---- a row's record ----
    // The fields of a product row its record is made of.
    struct RowFields {
        QString code, name, norm, barcode, salePrice, unit, qty, code2;
        QString setFlag;  // 2: a set product
    };
    // The record of a product: a set refused by the settings shows why and gives ""; a set to be
    // expanded gives the records of its components (read with their office prices), else the
    // product's own record. Components that could not be read give "" too, and
    // ComponentsNotRead() is then true until the next record.
    QString RecordOf(const RowFields& f) const;
    bool ComponentsNotRead() const { return componentsNotRead_; }
    // The text a number column of the list gives back for a value read from a statement: a
    // number in its plain form, anything else as it is.
    static QString NumberCellText(const QString& value);
    QString GetSelRecord(int row) { return RecordOf(rowFields(row)); }
    void SplitQtyToBoxes(int row);

    // ---- multi-pick editing ----
    // The user ticked or cleared the check box of a row.
    void MarkClicked(int row, bool ticked);
    // The user changed a quantity, box or piece cell; the list keeps the focus after a refusal.
    void CellEdited(int col, int row);
    // Every row of a block toggles its mark.
    void ToggleMarks(int row1, int row2);
    // Space on a row outside the check column.
    void ToggleMark(int row);
    // The select-all box: every mark takes its value.
    void SelectAll(bool ticked);
    // True while the list writes marks itself (the grid reports those changes too).
    bool WritingMarks() const { return writingMarks_ != 0; }

    // ---- choosing ----
    enum ChooseOutcome { kChosen, kRefused };
    // Builds the result of the choose button with the active row; lastRow receives the row the
    // next search starts at. A refused choice leaves result empty.
    ChooseOutcome Choose(int activeRow, QString& result, int& lastRow);

    // Messages the list shows.
    static QString kSetRefused();
    static QString kNoPackQnt();

  private:
    double num(int col, int row) const;
    QString text(int col, int row) const;
    void setNum(int col, int row, double v);
    void setMark(int row, const QString& mark);
    void paintRow(int row, int colour);
    void relockRow(int row);
    void markFollowsQty(int row);
    RowFields rowFields(int row) const;

    grid::SpreadGrid* sp_;
    int writingMarks_ = 0;
    std::vector<QString> classCodes_;  // per filled row, until the next fill
    mutable bool componentsNotRead_ = false;
};

}  // namespace selection
