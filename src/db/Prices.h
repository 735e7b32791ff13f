#pragma once
// Unit prices of order lines. The price comes, in this order, from the session customer's special
// price for the product, from the customer's price list (derived from an office price and rounded
// by the subscriber's rounding options), or from the office's own buy or sale price. The
// routines read the session values that sign-in and the order entry window took from the options
// table; they write nothing.
#include <QString>
#include <functional>
#include <optional>

namespace db {

// The unit price of a product on an order line of type ordType (1 a customer's purchase order,
// priced at sale prices; 0 the supplier view, priced at buy prices). priceNo -1 is the customer's
// own price list, 0 none; office -1 is the session office. -1 is not a price: it means the
// customer's special price for the product is 0 (the line then gets 0 without discount).
// A failing special-price read or a price text that is no number raises an AppError.
double GetUnitPrice(const QString& pcode, long ordType, const QString& ccode, int priceNo,
                    int office);

// The office prices of a product. Mode 1 returns the sale price, any other mode the buy price;
// mode 2 also writes the sale and base prices back. 0 (and nothing written back) when the office
// has no row for the product or the read fails.
double GetProdPrices(const QString& pcode, long mode, double& salePrice, double& basePrice,
                     int office = -1);

// The special price of the session customer for the product (purchase-order prices only): -1
// when it is 0, 0 when there is none. The row with the latest start date wins; ended rows are
// left out.
double GetSpecialPrice(const QString& pcode);

// The price-list price of the product, rounded by the price and whole-won options; 0 when there
// is no list or no entry. Errors are shown in a box and give 0.
double GetMultyPrice(long ordType, const QString& ccode, const QString& pcode, double buyPrice,
                     double salePrice, double basePrice, int priceNo, int office);

// One price column of the product in the office (buyprice, saleprice or baseprice); 0 when there
// is no row or the read fails.
double GetProdPriceColumn(const QString& pcode, const QString& column, int office);

// The unit price of a line of a customer's purchase order after the session customer's discounts,
// the one rule for a typed product, every product of a multi-pick and the prices the product
// search shows. price is what GetUnitPrice gave (-1: a special price of 0). With zero special
// prices skipped (gbSkipZeroSpecial) only the customer's own discount applies, and a result of 0
// tells the caller to keep the product's office sale price. Otherwise -1 gives 0 without any
// discount; the customer's discount applies when giOnCustDc is 1, and the discount of the
// product's class when the customer has no rate of its own and giOnClassDc is 1 (classDcRate is
// asked only then). Each discount is rounded half away from zero to whole units.
double DiscountedUnitPrice(double price, const std::function<double()>& classDcRate);

// The discount rate in percent of the customer for the product's class (classCode "" = the
// product's own class); 0 when there is none.
double GetClassDcRate(const QString& ccode, const QString& pcode, const QString& classCode);

// While one lives (one user action), GetMultyPrice reads a customer's own price-list number once:
// the products of a multi-pick are priced with one read of it. Nested ones share the outermost.
// It also keeps what ReadLinePriceInputs read in the action.
class PriceListMemo {
  public:
    PriceListMemo();
    ~PriceListMemo();
    PriceListMemo(const PriceListMemo&) = delete;
    PriceListMemo& operator=(const PriceListMemo&) = delete;

  private:
    bool outer_ = false;
};

// Within a PriceListMemo: what pricing a line of the product for the customer asks the server,
// read in one statement: the office's price row of the product, the customer's price-list number,
// that list's entry for the product and order type, and the product's tax mode and pieces per
// box. GetProdPrices, GetProdPriceColumn and GetMultyPrice then answer from it (each as its own
// read would have), and KnownTaxMode and KnownPackQnt give the product's columns. Nothing is
// read outside a memo, nor when the product was read already in this action; when the read fails
// each value is read on its own as before.
// office -1 is the session office.
void ReadLinePriceInputs(const QString& pcode, long ordType, const QString& ccode, int office);
// The statement of ReadLinePriceInputs (office given).
QString LinePriceInputsQuery(const QString& pcode, long ordType, const QString& ccode, int office);
// The product's tax mode as ReadLinePriceInputs read it in this action ("" for no product row);
// nullopt when it was not read.
std::optional<QString> KnownTaxMode(const QString& pcode);
// The product's pieces per box (packqnt) as ReadLinePriceInputs read it ("" for no product row);
// nullopt when it was not read.
std::optional<QString> KnownPackQnt(const QString& pcode);

}  // namespace db
