#pragma once
// Small product lookups shared by several windows: a product's name by code, a product's code by
// name and norm, the local path of a shared product photo, and a company name without its
// company-form marks.
#include <QString>
#include <optional>

namespace db {

// The product's name, or with withNorm the name followed by "(norm)" when it has a norm;
// "" when no product has that code, none when the read failed (its box has said so).
std::optional<QString> GetName_Prod(const QString& code, bool withNorm = false);

// The code of the first product whose name and norm match; "000000" (the free-text item) when
// none does, "" when the lookup failed.
QString GetPCodeByName(const QString& name, const QString& norm);

// With product photo sharing on, the stored picture path mapped to the same file name in the local
// photo folder gsProdImageDir; otherwise the path unchanged.
QString GetProdImagePath(const QString& path);

// The name without "(주)", "(유)" and "㈜".
QString StripCorpMark(const QString& name);

}  // namespace db
