#pragma once
// The lenient JSON reader and the writer of module json. The reader accepts single-quoted
// strings, unquoted keys, missing commas and comments, and never fails towards its caller: faults
// end the reader that met them and leave a line in the module's error text. Objects come back as
// dictionaries (insertion order kept), arrays as collections numbered from 1, numbers as decimals.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace shell {

// A decimal number: a 96-bit magnitude with a scale of 0 to 28 decimal places.
struct JsonDecimal {
    bool negative = false;
    unsigned __int128 mantissa = 0;
    int scale = 0;

    // Parses the text of a number ("." as decimal point, exponent allowed). Raises error 13 (type
    // mismatch) when the text is no number and 6 (overflow) when it does not fit.
    static JsonDecimal FromText(const QString& text);
    // Digits with "." as decimal point, no trailing zeros after the point.
    QString ToText() const;
    double ToDouble() const;
    bool IsZero() const { return mantissa == 0; }
    int Sign() const { return mantissa == 0 ? 0 : (negative ? -1 : 1); }
    bool operator==(const JsonDecimal& other) const;
};

class JsonValue {
  public:
    enum class Kind { Empty, Null, Boolean, Number, String, Dictionary, Collection };

    JsonValue() = default;  // the empty value
    static JsonValue Null();
    static JsonValue Boolean(bool b);
    static JsonValue Number(const JsonDecimal& d);
    static JsonValue String(const QString& s);
    static JsonValue Dictionary();
    static JsonValue Collection();

    Kind kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == Kind::Empty; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsDictionary() const { return kind_ == Kind::Dictionary; }
    bool IsCollection() const { return kind_ == Kind::Collection; }
    // A dictionary or a collection: what ParseJSON answers when it read anything.
    bool IsObject() const { return IsDictionary() || IsCollection(); }

    bool AsBoolean() const { return kind_ == Kind::Boolean && bool_; }
    const JsonDecimal& AsDecimal() const { return number_; }
    // The value as text, as the platform converts it: a string as it is, a number as its digits,
    // a Boolean as "True" or "False", the empty value as "". Null and objects raise error 94
    // and 13.
    QString ToText() const;

    // ---- dictionary ----
    // Adds a pair; raises error 457 when the key is already there. Keys compare exactly.
    void Add(const QString& key, const JsonValue& value);
    bool Exists(const QString& key) const;
    // The item of a key; the empty value when the key is missing or this is no dictionary.
    JsonValue Item(const QString& key) const;
    QStringList Keys() const;

    // ---- collection ----
    void Add(const JsonValue& value);
    // Item 1 to Count; the empty value outside that range or when this is no collection.
    JsonValue Item(int index) const;

    // Members of a dictionary or items of a collection; 0 for other values.
    int Count() const;

    // Same kind and content (objects compared member by member).
    bool operator==(const JsonValue& other) const;

  private:
    struct Object;
    Kind kind_ = Kind::Empty;
    bool bool_ = false;
    JsonDecimal number_;
    QString text_;
    std::shared_ptr<Object> object_;  // dictionaries and collections are shared, like references
};

// A dictionary or collection read from text, or the empty value ("no object") when the text does
// not start with "{" or "[".
JsonValue ParseJSON(const QString& text);
QString WriteJSON(const JsonValue& value);
// The faults of the last ParseJSON, one line each (for diagnosis only).
QString JsonErrorText();

}  // namespace shell
