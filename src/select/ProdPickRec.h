#pragma once
// The product picker's record, the one text in which picked products travel from the product
// search window to its callers (the order entry window, the product find boxes):
//   - one product: eight fields joined by NUL: code, name, specification, barcode, the session
//     office's sale price, unit, the quantity entered in the list ("" when none), management code;
//   - a set product expanded into its components: one such record per component, joined by the
//     separator "|", NUL, NUL, "|";
//   - several chosen rows: record, NUL, separator, next record (every record but the last is
//     followed by one NUL, which reads as an empty ninth field and is ignored).
// A reader finds the records by the separator, splits each at NUL and reads the fields by
// position. The find-and-pick routine hands the text back cut at its first NUL: the first code,
// and the rest. Header only, so that a caller needs no link to the selection windows.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace selection {

// Field positions of a product record.
enum ProdPickField : int {
    kPickCode = 0,
    kPickName = 1,
    kPickNorm = 2,
    kPickBarcode = 3,
    kPickSalePrice = 4,
    kPickUnit = 5,
    kPickQty = 6,
    kPickCode2 = 7,
    kPickFieldCount = 8
};

// "|", NUL, NUL, "|".
inline QString ProdPickSeparator() {
    const QChar s[4] = {QLatin1Char('|'), QChar(u'\0'), QChar(u'\0'), QLatin1Char('|')};
    return QString(s, 4);
}

// One record from its eight fields (missing ones empty).
inline QString MakeProdPickRec(const QStringList& fields) {
    QStringList f = fields.mid(0, kPickFieldCount);
    while (f.size() < kPickFieldCount) f << QString();
    return f.join(QChar(u'\0'));
}

// The records of a picked text, each as its fields (always at least eight; extra ones cut off).
// code and rest are what the find-and-pick routine handed back; an empty code gives no record.
inline QList<QStringList> SplitProdPicks(const QString& code, const QString& rest) {
    QList<QStringList> records;
    if (code.isEmpty()) return records;
    const QString all = code + QChar(u'\0') + rest;
    for (const QString& rec : all.split(ProdPickSeparator())) {
        QStringList f = rec.split(QChar(u'\0'));
        if (f.value(0).isEmpty()) continue;
        f = f.mid(0, kPickFieldCount);
        while (f.size() < kPickFieldCount) f << QString();
        records << f;
    }
    return records;
}

// The parameter list with which the order entry window opens the product search for a line: the
// customer, the order type (0 the supplier view, 1 a customer's purchase order), several
// products at once on the grid's last row, the product-type filter bits ("" for no filter, as
// subscriber databases named "tallyn_..." pass), and set products offered (then the list carries
// a ninth, empty field).
inline QString OrderProdSearchParam(const QString& custCode, int ordType, bool lastRow,
                                    const QString& typeFilter, bool setSearch) {
    QStringList f{QString(), custCode, QString::number(ordType),
                  lastRow ? QStringLiteral("1") : QStringLiteral("0"), typeFilter,
                  setSearch ? QStringLiteral("1") : QString(), QString(), QString()};
    if (setSearch) f << QString();
    return f.join(QChar(u'\0'));
}

}  // namespace selection
