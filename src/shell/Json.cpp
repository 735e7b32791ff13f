/*
 * Turns JSON text into a tree of JsonValue and back, with numbers kept as decimals. ParseJSON
 * starts a Reader at the first brace or bracket; its methods call each other and share one
 * position in the text. A bad value throws AppError, which the nearest object or array reader
 * catches, notes in g_error and answers with what it has so far. Write walks a tree the other way
 * and appends to one string. Copies of a container share their content, so an addition through one
 * copy shows in the others.
 */
#include "shell/Json.h"

#include <QHash>
#include <cmath>

#include "platform/AppError.h"
#include "shell/cStringBuilder.h"

namespace shell {

using platform::AppError;

// ---- decimal numbers ------------------------------------------------------------------------

namespace {

constexpr int kMaxScale = 28;
// The limit is 79228162514264337593543950335, a number of 29 digits. Every length check on digits
// below uses 29 for this reason.
const unsigned __int128 kMaxMantissa = (static_cast<unsigned __int128>(1) << 96) - 1;

// [[noreturn]] matters to JsonValue::ToText, which ends in this call instead of a return.
[[noreturn]] void TypeMismatch() {
    throw AppError(13, "json", "Type mismatch");
}
[[noreturn]] void Overflow() {
    throw AppError(6, "json", "Overflow");
}

}  // namespace

// Collects all digits without the point, counts those after it, and turns count and exponent into
// a scale. "-12.50e1" gives the digits 1250, two fraction digits and exponent 1, so mantissa 1250
// with scale 1, which ToText prints as -125.
JsonDecimal JsonDecimal::FromText(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    JsonDecimal d;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        d.negative = text[i] == u'-';
        ++i;
    }
    QString digits;  // integer and fraction digits, without the point
    qsizetype fraction = 0;
    bool point = false, any = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        // isDigit alone also accepts the digits of other scripts, and the subtraction of '0'
        // further down would turn those into wrong values.
        if (c.isDigit() && c.unicode() < 0x80) {
            digits.append(c);
            if (point) ++fraction;
            any = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // One digit on either side of the point is enough: ".5" and "5." pass, while "", "-" and "."
    // are no numbers.
    if (!any) TypeMismatch();
    qint64 exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        bool expAny = false;
        for (; i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9'; ++i) {
            // Exponents far beyond the decimal range only need to stay far beyond it.
            if (exponent < 1000000) exponent = exponent * 10 + (text[i].unicode() - u'0');
            expAny = true;
        }
        if (!expAny) TypeMismatch();
        if (expNegative) exponent = -exponent;
    }
    // The text has to be used up. "1.2.3" stops at the second point and ends here.
    if (i != n) TypeMismatch();

    // Leading zeros carry nothing; a zero is zero at any exponent.
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0') ++first;
    digits = digits.mid(first);
    if (digits.isEmpty()) return JsonDecimal{};

    // A negative scale means zeros are missing at the end: "2.5e3" has the digits 25, one fraction
    // digit and exponent 3, so scale -2, and becomes 2500 with scale 0.
    qint64 scale = qint64(fraction) - exponent;
    if (scale < 0) {
        // Subtracting the negative scale adds the zeros to come. 1e28 makes 29 digits and passes,
        // 1e29 would make 30. The test stands before the append so that a huge exponent never
        // builds a huge string.
        if (digits.size() - scale > 29) Overflow();
        digits.append(QString(int(-scale), u'0'));
        scale = 0;
    }
    // Drop digits beyond the 28 places and the 96 bits, rounding half away from zero.
    auto fits = [](const QString& s) {
        // Up to 29 digits stay far below the 128-bit limit, so the sum cannot wrap before it is
        // compared. Longer text must be turned away first.
        if (s.size() > 29) return false;
        unsigned __int128 m = 0;
        for (QChar c : s) m = m * 10 + (c.unicode() - u'0');
        return m <= kMaxMantissa;
    };
    bool roundUp = false;
    while (scale > kMaxScale || !fits(digits)) {
        // With scale 0 only integer digits are left, and dropping one would change the size of the
        // number instead of its precision.
        if (scale == 0) Overflow();
        // A number too small for the places has lost all its digits here; the mantissa then
        // becomes zero.
        if (digits.size() == 0) break;
        roundUp = digits.back().unicode() >= u'5';
        digits.chop(1);
        --scale;
        // Losing the 6 of 1996 leaves 199, whose nines turn to 0 before the 1 becomes 2, giving
        // 200. If all digits are nines, 99 becomes 00 and a 1 goes in front. The loop then tests
        // again, since the number may have grown.
        if (roundUp) {
            // Carry the rounding into the remaining digits.
            int k = int(digits.size()) - 1;
            while (k >= 0 && digits[k] == u'9') digits[k--] = u'0';
            if (k < 0)
                digits.prepend(u'1');
            else
                digits[k] = QChar(digits[k].unicode() + 1);
            roundUp = false;
        }
    }
    unsigned __int128 m = 0;
    for (QChar c : digits) m = m * 10 + (c.unicode() - u'0');
    d.mantissa = m;
    d.scale = int(scale);
    // Rounding can end at zero, and a zero carries no sign.
    if (m == 0) d.negative = false;
    return d;
}

// Strips zeros only while places remain, so 1500 with scale 2 prints as 15, but 100 with scale 0
// stays 100. Equality rests on this one form for each value.
QString JsonDecimal::ToText() const {
    unsigned __int128 m = mantissa;
    int s = scale;
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    QString digits;
    // The body runs once even for a zero mantissa, which gives "0" and not an empty text.
    do {
        digits.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    if (s > 0) {
        // Fills up so that a digit stands before the point: mantissa 5 with scale 3 gets three
        // zeros, 0005, and the point goes in after the first, giving 0.005.
        if (digits.size() <= s) digits.prepend(QString(s - digits.size() + 1, u'0'));
        digits.insert(digits.size() - s, u'.');
    }
    if (negative && mantissa != 0) digits.prepend(u'-');
    return digits;
}

// A double holds 53 bits, so a larger mantissa is rounded. Use ToText where the digits must be
// exact.
double JsonDecimal::ToDouble() const {
    const double v = double(mantissa) / std::pow(10.0, scale);
    return negative ? -v : v;
}

// Compares the printed form, because mantissa 150 with scale 2 and mantissa 15 with scale 1 are
// the same number.
bool JsonDecimal::operator==(const JsonDecimal& other) const {
    return ToText() == other.ToText();
}

// ---- values ---------------------------------------------------------------------------------

struct JsonValue::Object {
    // In a dictionary, keys[i] belongs to items[i], and both lists only grow at the end. A
    // collection leaves keys empty.
    QList<QString> keys;
    QList<JsonValue> items;
    // Maps a key to its place in items. A hash has no order of its own, so the keys list has to
    // keep the insertion order.
    QHash<QString, int> index;  // dictionaries only
};

JsonValue JsonValue::Null() {
    JsonValue v;
    v.kind_ = Kind::Null;
    return v;
}

JsonValue JsonValue::Boolean(bool b) {
    JsonValue v;
    v.kind_ = Kind::Boolean;
    v.bool_ = b;
    return v;
}

JsonValue JsonValue::Number(const JsonDecimal& d) {
    JsonValue v;
    v.kind_ = Kind::Number;
    v.number_ = d;
    return v;
}

JsonValue JsonValue::String(const QString& s) {
    JsonValue v;
    v.kind_ = Kind::String;
    v.text_ = s;
    return v;
}

JsonValue JsonValue::Dictionary() {
    JsonValue v;
    v.kind_ = Kind::Dictionary;
    v.object_ = std::make_shared<Object>();
    return v;
}

JsonValue JsonValue::Collection() {
    JsonValue v;
    v.kind_ = Kind::Collection;
    v.object_ = std::make_shared<Object>();
    return v;
}

QString JsonValue::ToText() const {
    switch (kind_) {
        case Kind::Empty:
            return QString("");
        case Kind::Null:
            throw AppError(94, "json", "Invalid use of Null");
        case Kind::Boolean:
            return bool_ ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Number:
            return number_.ToText();
        case Kind::String:
            return text_;
        case Kind::Dictionary:
        case Kind::Collection:
            break;
    }
    TypeMismatch();
}

// The index entry takes the size of items before the append, which is the place the new item gets.
// The duplicate test comes first, so a refused key leaves all three parts unchanged.
void JsonValue::Add(const QString& key, const JsonValue& value) {
    if (kind_ != Kind::Dictionary) TypeMismatch();
    if (object_->index.contains(key))
        throw AppError(457, "json",
                       "This key is already associated with an element of this collection");
    object_->index.insert(key, int(object_->items.size()));
    object_->keys.append(key);
    object_->items.append(value);
}

bool JsonValue::Exists(const QString& key) const {
    return kind_ == Kind::Dictionary && object_->index.contains(key);
}

JsonValue JsonValue::Item(const QString& key) const {
    if (kind_ != Kind::Dictionary) return JsonValue();
    const auto it = object_->index.constFind(key);
    return it == object_->index.constEnd() ? JsonValue() : object_->items.at(*it);
}

QStringList JsonValue::Keys() const {
    return kind_ == Kind::Dictionary ? object_->keys : QStringList();
}

void JsonValue::Add(const JsonValue& value) {
    if (kind_ != Kind::Collection) TypeMismatch();
    object_->items.append(value);
}

// Numbering starts at 1, so item 1 is at list place 0, and an index of 0 gives the empty value.
JsonValue JsonValue::Item(int index) const {
    if (kind_ != Kind::Collection || index < 1 || index > object_->items.size()) return JsonValue();
    return object_->items.at(index - 1);
}

int JsonValue::Count() const {
    return IsObject() ? int(object_->items.size()) : 0;
}

// Different kinds are never equal, so the number 1 and the string "1" differ.
bool JsonValue::operator==(const JsonValue& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Empty:
        case Kind::Null:
            return true;
        case Kind::Boolean:
            return bool_ == other.bool_;
        case Kind::Number:
            return number_ == other.number_;
        case Kind::String:
            return text_ == other.text_;
        case Kind::Dictionary:
        case Kind::Collection:
            // Two handles on one object are equal without a walk. Otherwise the keys are compared
            // in order, so dictionaries with the same pairs added in another order count as
            // different. The index follows from keys and needs no test.
            return object_ == other.object_ ||
                   (object_->keys == other.object_->keys && object_->items == other.object_->items);
    }
    return false;
}

// ---- reader ---------------------------------------------------------------------------------

namespace {

// The readers append to this text and JsonErrorText hands it out. It is one text for the whole
// module, so fetch it before the next ParseJSON.
QString g_error;

const QString kCrLf = QStringLiteral("\r\n");

// Nesting deeper than this ends the reading as a whole, as running out of stack would, but
// without the crash: what was read so far is the result.
constexpr int kMaxDepth = 512;

class Reader {
  public:
    explicit Reader(const QString& text) : s_(text), n_(text.size()) {}

    // Answers a null character outside the text, so the readers may look at the position without a
    // check. Where a null character could also be content, Within tells the two apart.
    QChar At(qsizetype p) const { return p >= 0 && p < n_ ? s_[p] : QChar(); }
    bool Within() const { return pos_ < n_; }

    void SkipJsonBlanks() {
        bool start = false, comment = false, isLong = false;
        while (pos_ < n_) {
            const char16_t c = s_[pos_].unicode();
            switch (c) {
                case u'\r':
                case u'\n':
                    // A line end closes a // comment, while a long comment runs on over it.
                    if (!isLong) start = comment = false;
                    break;
                case u'\t':
                case u' ':
                case u'(':
                case u')':
                    break;
                case u'/':
                    if (!isLong) {
                        if (start) {
                            start = false;
                            comment = true;
                        } else {
                            start = true;
                            comment = isLong = false;
                        }
                    } else if (start) {
                        isLong = start = comment = false;
                    }
                    break;
                case u'*':
                    if (start) {
                        start = false;
                        comment = isLong = true;
                    } else {
                        start = true;
                    }
                    break;
                default:
                    if (!comment) return;
                    break;
            }
            ++pos_;
        }
    }

    // Chooses the reader by the first character. Whatever fits no other kind goes to the number
    // reader, so an unquoted word such as abc ends as a type mismatch raised by
    // JsonDecimal::FromText.
    JsonValue ReadJsonValue() {
        SkipJsonBlanks();
        const QChar c = At(pos_);
        if (c == u'{') return ReadJsonObject();
        if (c == u'[') return ReadJsonArray();
        if (c == u'"' || c == u'\'') return ReadJsonString();
        if (c == u't' || c == u'f') return ReadJsonBoolean();
        if (c == u'n') return ReadJsonNull();
        return ReadJsonNumber();
    }

    // Reads pairs until the closing brace, the end of the text or a fault, and returns the pairs
    // read so far in each case.
    JsonValue ReadJsonObject() {
        DepthGuard guard(*this);
        JsonValue dict = JsonValue::Dictionary();
        SkipJsonBlanks();
        ++pos_;  // the "{"
        for (;;) {
            if (stop_) return dict;
            SkipJsonBlanks();
            const QChar c = At(pos_);
            if (Within() && c == u'}') {
                ++pos_;
                return dict;
            }
            // A comma is skipped when present but not asked for, which is how missing commas are
            // accepted.
            if (Within() && c == u',') {
                ++pos_;
                SkipJsonBlanks();
            } else if (!Within()) {
                g_error += QStringLiteral("Missing '}': ") + s_.right(20) + kCrLf;
                return dict;
            }
            const QString key = ReadJsonKey();
            // Covers the value and the Add. For {"a":1,"a":2,"b":3} the second a raises error 457,
            // so the result holds only a = 1 and b is not read.
            try {
                JsonValue value = ReadJsonValue();
                dict.Add(key, value);
            } catch (const AppError& e) {
                g_error += e.Description() + QStringLiteral(": ") + key + kCrLf;
                return dict;
            }
        }
    }

    JsonValue ReadJsonArray() {
        DepthGuard guard(*this);
        JsonValue list = JsonValue::Collection();
        SkipJsonBlanks();
        ++pos_;  // the "["
        for (;;) {
            if (stop_) return list;
            SkipJsonBlanks();
            const QChar c = At(pos_);
            if (Within() && c == u']') {
                ++pos_;
                return list;
            }
            if (Within() && c == u',') {
                ++pos_;
                SkipJsonBlanks();
            } else if (!Within()) {
                g_error += QStringLiteral("Missing ']': ") + s_.right(20) + kCrLf;
                return list;
            }
            // Taken after the blanks and the comma, so an unchanged position afterwards means that
            // the value itself used up nothing.
            const qsizetype before = pos_;
            try {
                list.Add(ReadJsonValue());
            } catch (const AppError& e) {
                g_error += e.Description() + QStringLiteral(": ") + s_.mid(pos_, 20) + kCrLf;
                return list;
            }
            // A malformed true, false or null leaves the position where it was; reading on would
            // meet the same characters forever, so the array ends there.
            if (pos_ == before) {
                g_error += QStringLiteral("Invalid value at position ") +
                           QString::number(pos_ + 1) + QStringLiteral(" : ") + s_.mid(pos_, 20) +
                           kCrLf;
                return list;
            }
        }
    }

    // Reads up to and including the colon. Every branch moves the position, so an object makes
    // progress here even when a malformed true or null before it used up nothing.
    QString ReadJsonKey() {
        SkipJsonBlanks();
        QString key;
        bool inDouble = false, inSingle = false;
        while (pos_ < n_) {
            const char16_t c = s_[pos_].unicode();
            if (c == u'"' || c == u'\'') {
                ++pos_;
                bool& flag = c == u'"' ? inDouble : inSingle;
                flag = !flag;
                if (!flag) {
                    SkipJsonBlanks();
                    // The key is returned despite the fault and its value is still read: {"a" 1}
                    // gives a = 1 and one error line.
                    if (At(pos_) != u':') {
                        g_error += QStringLiteral("Invalid Key at position ") +
                                   QString::number(pos_ + 1) + QStringLiteral(" : ") + key + kCrLf;
                        return key;
                    }
                }
            } else if (c == u':') {
                ++pos_;
                // An unquoted key ends at its first colon; inside quotes, as in "a:b", the colon
                // is part of the key.
                if (!inDouble && !inSingle) return key;
                key.append(QChar(c));
            } else if (c == u'\r' || c == u'\n' || c == u'\t' || c == u' ') {
                ++pos_;
            } else {
                key.append(QChar(c));
                ++pos_;
            }
        }
        return key;
    }

    // Only the quote that opened the string closes it, so 'say "hi"' keeps its inner quotes. If
    // the text ends first, the string holds what was there.
    JsonValue ReadJsonString() {
        SkipJsonBlanks();
        const QChar quote = At(pos_);
        ++pos_;
        cStringBuilder sb;
        while (pos_ < n_) {
            const QChar c = s_[pos_];
            if (c == u'\\') {
                ++pos_;
                const QChar e = At(pos_);
                switch (e.unicode()) {
                    case u'"':
                    case u'\\':
                    case u'/':
                    case u'\'':
                        sb.Append(QString(e));
                        ++pos_;
                        break;
                    case u'b':
                        sb.Append(QStringLiteral("\b")), ++pos_;
                        break;
                    case u'f':
                        sb.Append(QStringLiteral("\f")), ++pos_;
                        break;
                    case u'n':
                        sb.Append(QStringLiteral("\n")), ++pos_;
                        break;
                    case u'r':
                        sb.Append(QStringLiteral("\r")), ++pos_;
                        break;
                    case u't':
                        sb.Append(QStringLiteral("\t")), ++pos_;
                        break;
                    case u'u': {
                        ++pos_;
                        char16_t unit = 0;
                        for (qsizetype k = pos_; k < pos_ + 4 && k < n_; ++k) {
                            const int digit = HexDigit(s_[k]);
                            if (digit < 0) break;
                            unit = char16_t(unit * 16 + digit);
                        }
                        // One escape is one UTF-16 unit. A character beyond 16 bits comes as two
                        // escapes, whose units form the pair when appended one after the other.
                        sb.Append(QString(QChar(unit)));
                        // Moves four places even after fewer hex digits, so the position can pass
                        // the end of the text. At and Within compare with the length and accept
                        // that.
                        pos_ += 4;
                        break;
                    }
                    default:
                        break;  // the backslash disappears; the character is read as it is
                }
            } else if (c == quote) {
                ++pos_;
                break;
            } else {
                sb.Append(QString(c));
                ++pos_;
            }
        }
        return JsonValue::String(sb.toString());
    }

    // Gathers characters without checking their order; FromText judges the result and raises the
    // error that the enclosing reader catches. An empty collection of characters fails there too.
    JsonValue ReadJsonNumber() {
        SkipJsonBlanks();
        static const QString kNumberChars = QStringLiteral("+-0123456789.eE");
        QString collected;
        while (pos_ < n_) {
            const QChar c = s_[pos_];
            if (!kNumberChars.contains(c))
                return JsonValue::Number(JsonDecimal::FromText(collected));
            collected.append(c);
            ++pos_;
        }
        return JsonValue();  // the text ended inside the number
    }

    JsonValue ReadJsonBoolean() {
        SkipJsonBlanks();
        if (QStringView(s_).mid(pos_, 4) == u"true") {
            pos_ += 4;
            return JsonValue::Boolean(true);
        }
        if (QStringView(s_).mid(pos_, 5) == u"false") {
            pos_ += 5;
            return JsonValue::Boolean(false);
        }
        // Position numbers in the messages count from 1. The position is not moved, which is what
        // the array reader tests for.
        g_error += QStringLiteral("Invalid Boolean at position ") + QString::number(pos_ + 1) +
                   QStringLiteral(" : ") + s_.mid(pos_) + kCrLf;
        return JsonValue::Boolean(false);
    }

    JsonValue ReadJsonNull() {
        SkipJsonBlanks();
        if (QStringView(s_).mid(pos_, 4) == u"null") {
            pos_ += 4;
            return JsonValue::Null();
        }
        g_error += QStringLiteral("Invalid null value at position ") + QString::number(pos_ + 1) +
                   QStringLiteral(" : ") + s_.mid(pos_) + kCrLf;
        return JsonValue();
    }

    qsizetype pos_ = 0;

  private:
    // Counts the open objects and arrays; the destructor takes the level back on each way out of a
    // reader, also when an exception passes.
    struct DepthGuard {
        explicit DepthGuard(Reader& r) : r_(r) {
            // With 512 levels open, the next one throws. A constructor that throws gets no
            // destructor call, so it must take its own count back. The reader around it catches
            // the error, and those further out see stop_ at the top of their loops.
            if (++r_.depth_ > kMaxDepth) {
                --r_.depth_;
                r_.stop_ = true;  // every enclosing reader ends as well
                throw AppError(28, "json", "Out of stack space");
            }
        }
        ~DepthGuard() { --r_.depth_; }
        Reader& r_;
    };

    static int HexDigit(QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') return u - u'0';
        if (u >= u'a' && u <= u'f') return u - u'a' + 10;
        if (u >= u'A' && u <= u'F') return u - u'A' + 10;
        return -1;
    }

    // Only a reference: the text must outlive the Reader, as the argument of ParseJSON does.
    const QString& s_;
    const qsizetype n_;
    int depth_ = 0;
    bool stop_ = false;
};

void WriteString(QString& out, const QString& s) {
    out.append(u'"');
    for (QChar c : s) {
        switch (c.unicode()) {
            case u'"':
                out.append(QStringLiteral("\\\""));
                break;
            case u'\\':
                out.append(QStringLiteral("\\\\"));
                break;
            case u'\b':
                out.append(QStringLiteral("\\b"));
                break;
            case u'\f':
                out.append(QStringLiteral("\\f"));
                break;
            case u'\n':
                out.append(QStringLiteral("\\n"));
                break;
            case u'\r':
                out.append(QStringLiteral("\\r"));
                break;
            case u'\t':
                out.append(QStringLiteral("\\t"));
                break;
            default:
                if (c.unicode() < 0x20)
                    out.append(
                        QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
                else
                    out.append(c);
        }
    }
    out.append(u'"');
}

// Appends the value to out and calls itself for members. There is no depth limit on this side, so
// a container must not hold itself.
void Write(QString& out, const JsonValue& v) {
    switch (v.kind()) {
        case JsonValue::Kind::Dictionary: {
            out.append(u'{');
            const QStringList keys = v.Keys();
            for (const QString& key : keys) {
                out.append(u'"');
                out.append(key);
                out.append(QStringLiteral("\": "));
                Write(out, v.Item(key));
                out.append(u',');
            }
            // Each member leaves a comma behind and the last one is removed here. Without the
            // test, an empty dictionary would lose its opening brace.
            if (!keys.isEmpty()) out.chop(1);
            out.append(u'}');
            break;
        }
        case JsonValue::Kind::Collection: {
            out.append(u'[');
            const int n = v.Count();
            for (int i = 1; i <= n; ++i) {
                Write(out, v.Item(i));
                out.append(u',');
            }
            if (n > 0) out.chop(1);
            out.append(u']');
            break;
        }
        case JsonValue::Kind::String:
            WriteString(out, v.ToText());
            break;
        case JsonValue::Kind::Boolean:
            // ToText would give "True" or "False", which is not how JSON spells them.
            out.append(v.AsBoolean() ? u"true" : u"false");
            break;
        case JsonValue::Kind::Null:
            out.append(u"null");
            break;
        case JsonValue::Kind::Number:
        case JsonValue::Kind::Empty:
            out.append(v.ToText());
            break;
    }
}

}  // namespace

// Reads the first object or array and ignores what follows it. A result cut short by a fault looks
// like a whole one, so the error text is the place to tell them apart.
JsonValue ParseJSON(const QString& text) {
    g_error.clear();
    Reader r(text);
    JsonValue result;
    try {
        r.SkipJsonBlanks();
        const QChar c = r.At(r.pos_);
        if (r.Within() && c == u'{') {
            result = r.ReadJsonObject();
        } else if (r.Within() && c == u'[') {
            result = r.ReadJsonArray();
        } else {
            g_error = QStringLiteral("Invalid JSON");
        }
    } catch (const AppError& e) {
        g_error += e.Description() + kCrLf;
    }
    return result;
}

QString WriteJSON(const JsonValue& value) {
    QString out;
    Write(out, value);
    return out;
}

QString JsonErrorText() {
    return g_error;
}

}  // namespace shell
