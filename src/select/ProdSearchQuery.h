#pragma once
// The statements of the product search window, built from plain values so that they can be
// built and run without the window: the product list, the special prices of listed products,
// the small classes of the class list, and the components of a set product. Every text value
// goes between quotes through SQLStr or SQLLikeStr; numbers are written in the C locale.
#include <QString>
#include <QStringList>

namespace selection {

// 0 "완제품", 1 "반제품", 2 "원재료", anything else "".
QString GetPTypeName(int code);

// Subscriber databases whose name begins with "tallyn_" keep no product type: their statements
// never name ptype.
bool IsTallynDb(const QString& dbName);

// The condition of a product-type filter (1 to 6; bit 1 finished, 2 half-finished, 4 raw
// material); any other value filters only when raw materials are hidden (hideRawMat 1).
QString PTypeCondition(int filter, int hideRawMat);

// Everything the product list statement depends on.
struct ProdSearchParams {
    // ---- the search (the window's entry) ----
    QString custCode;                // customer of the search
    long ordType = 2;                // 0 the supplier view, 1 a customer's purchase order, 2 none
    int pTypeFilter = 0;             // 1 to 6, other values none
    int setSearch = 0;               // set products listed too (read under set management)
    bool mainSupplierOnly = false;   // only products whose main supplier is the customer
    bool custProdOnly = false;       // only the customer's designated products (when it has some)
    bool custClassOnly = false;      // only products of the customer's designated classes
    // ---- options read when the window loads ----
    bool showCurStock = false;       // the stock column is filled (joins the stock table)
    int storeType = 1;               // 0 stock of all storehouses, else of the office's first one
    // ---- the window's controls ----
    QString classCode;               // small class of the class list ("" none)
    bool allClasses = false;         // "모든분류"
    bool setOnly = false;            // "세트만"
    QString findCondition;           // the search-field chooser's conditions for the word
    QString normText, nameText, memoText;  // the standard (norm), name and memo boxes
    int orderBy = 1;                 // 0 code, 1 name, 2 management code
    QString limitClause;             // the record-limit box's clause (" LIMIT 0, n" or "")
    // ---- the session ----
    int officeCode = 0;
    int custPriceNo = 0;             // the customer's price list, 0 none
    bool setManage = false;          // set-product management
    int hideRawMat = 0;              // the office hides raw materials
    QString dbName;                  // the subscriber database's name
};

class ProdSearchQuery {
  public:
    explicit ProdSearchQuery(ProdSearchParams params);

    // Runs the look-ups the statement depends on: whether the customer has designated products
    // (the designated-product join is used only then) and, for the stock of the office's first
    // storehouse, which storehouse that is (none: every product shows stock 0). False when one
    // of them failed (its box has said so): the statement cannot be made.
    bool Prepare();
    // What Prepare found (set directly by tests that build the statement without a server).
    bool custHasProducts = false;
    QString firstStorehouse;  // "" none

    // The product list statement. Its columns: cname, code, pname, norm, buyprice, saleprice,
    // baseprice, bigo, ccode, bmanage, taxmode, bcode, unit, packqnt, code2, pic1 to pic6, color,
    // loadplace, weight, classcode, with a price list mprice and mpricetype, curqnt, and (not for
    // "tallyn_" databases) ptype.
    QString Sql() const;

    const ProdSearchParams& Params() const { return p_; }
    // Whether Prepare finds the same for both searches (it depends on a part of the parameters).
    static bool SameLookUps(const ProdSearchParams& a, const ProdSearchParams& b);

  private:
    ProdSearchParams p_;
};

// The valid special prices of a customer's purchase orders for some products (no codes: for all
// products), oldest start date first (the last row of a product is the one that holds):
// "SELECT pcode, amount ...". Rows of amount 0 are left out only when skipZero (a special price of
// 0 otherwise prices the line at 0).
QString SpecialPriceSql(const QString& custCode, const QString& today, const QStringList& codes,
                        bool skipZero);
// The customer's discount rates per product class.
QString ClassDcSql(const QString& custCode);
// The small classes of the class list: "SELECT pc.code, pc.name, pc.fullpath ...", only the
// customer's designated classes of the order type when custClassOnly, under the path prefix
// when it is not empty, by name when byName.
QString ClassListSql(bool custClassOnly, const QString& custCode, long ordType,
                     const QString& pathPrefix, bool byName);
// The components of a set with their office prices, in their order: pscode, name, norm, bcode,
// saleprice, unit, qnt, code2.
QString SetComponentsSql(int officeCode, const QString& setCode);

}  // namespace selection
