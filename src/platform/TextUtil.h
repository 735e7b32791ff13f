#pragma once
// Small text helpers shared by every window.
#include <QString>
#include <QVariant>

namespace platform {

// True when part occurs in text (exact case); an empty part or text gives false.
bool ContainsStr(const QString& text, const QString& part);

// "" for a null value, else the value as text (a number as its plain decimal text).
QString NullToStr(const QVariant& value);

// A product name with its specification: "name(norm)", or the name alone when norm is null or
// empty.
QString NameWithNorm(const QString& name, const QVariant& norm);

}  // namespace platform
