// The lenient JSON reader, the writer and their round trip.
#include <QtTest>

#include "platform/AppError.h"
#include "shell/Json.h"
#include "support/TestSupport.h"

using shell::JsonValue;
using shell::ParseJSON;
using shell::WriteJSON;

namespace {

// The number is built from decimal text and not from a double, so "-1.5" or a long integer enters
// the tests with exactly its own digits.
JsonValue Num(const char* text) {
    return JsonValue::Number(shell::JsonDecimal::FromText(QString::fromLatin1(text)));
}
JsonValue Str(const QString& s) {
    return JsonValue::String(s);
}

}  // namespace

// JsonErrorText() speaks of the latest ParseJSON call, so the tests read it straight after the
// parse they mean, before another one replaces it.
class TstJson : public QObject {
    Q_OBJECT
  private slots:
    // Each text is read and written back; the written form shows what the reader made of it.
    void leniency_data() {
        // The writer puts a blank after the colon and none after the comma, so the expected texts
        // differ from the input in spacing as well.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("unquoted key") << "{a:1}"
                                      << "{\"a\": 1}";
        QTest::newRow("single quotes") << "{'a':'x y'}"
                                       << "{\"a\": \"x y\"}";
        // Blanks inside a key are lost even when it is quoted, so two keys that differ only in
        // blanks become the same key.
        QTest::newRow("blanks dropped from keys") << "{\"two words\": 1}"
                                                  << "{\"twowords\": 1}";
        QTest::newRow("missing comma") << "{\"a\":1 \"b\":true}"
                                       << "{\"a\": 1,\"b\": true}";
        // The first value stays, and reading ends at the repeated key, so "b" is lost as well.
        QTest::newRow("duplicate key stops") << "{\"a\":1,\"a\":2,\"b\":3}"
                                             << "{\"a\": 1}";
        // After a comma the reader expects a key, so it takes the brace as one. Its value is
        // missing, and an empty value is written as nothing at all.
        QTest::newRow("comma before brace") << "{\"a\":1,}"
                                            << "{\"a\": 1,\"}\": }";
        QTest::newRow("comments and parentheses") << "/* list */ [ (1), // one\n 2 ]"
                                                  << "[1,2]";
        QTest::newRow("line comment before object") << "// head\r\n{\"a\":null}"
                                                    << "{\"a\": null}";
        // A number that runs into the end of the text is not kept: the 2 leaves an empty element
        // behind the comma. A string cut off in the same way keeps its text, as the next row
        // shows.
        QTest::newRow("array ends after number") << "[1, 2"
                                                 << "[1,]";
        QTest::newRow("string ends with text") << "[\"abc"
                                               << "[\"abc\"]";
        QTest::newRow("unicode escape") << "[\"\\u0041\\u00e9\"]"
                                        << "[\"A\u00e9\"]";
        QTest::newRow("unknown escape keeps character") << "[\"\\q\\/\"]"
                                                        << "[\"q/\"]";
        // Fewer than four digits are accepted: "41" is read as hexadecimal 41, the letter A.
        QTest::newRow("short unicode escape") << "[\"\\u41\"]"
                                              << "[\"A\"]";
        QTest::newRow("escapes") << "[\"a\\tb\\\"c\"]"
                                 << "[\"a\\tb\\\"c\"]";
        // Values are normalised, not copied: the exponent is worked out to 1000, trailing zeros
        // and the plus sign go, and 0.000 becomes 0.
        QTest::newRow("numbers") << "[1e3, -0.50, +7, 0.000]"
                                 << "[1000,-0.5,7,0]";
        QTest::newRow("bad number ends array") << "[1, 1.2.3, 4]"
                                               << "[1]";
        // The member with the bad number is not added, and the good "c" after it is not reached.
        QTest::newRow("bad number ends object") << "{\"a\":1,\"b\":-,\"c\":2}"
                                                << "{\"a\": 1}";
        // This is 2 to the power of 96, one more than the largest value the decimal type holds.
        // The member is dropped instead of being rounded; the row below reads the largest value
        // exactly.
        QTest::newRow("overflow") << "{\"a\":79228162514264337593543950336}"
                                  << "{}";
        QTest::newRow("largest decimal") << "[79228162514264337593543950335]"
                                         << "[79228162514264337593543950335]";
        QTest::newRow("text after object ignored") << "{\"a\":1} trailing ["
                                                   << "{\"a\": 1}";
        QTest::newRow("empty object") << "  {}"
                                      << "{}";
        QTest::newRow("empty array") << "[]"
                                     << "[]";
        QTest::newRow("nested") << "{\"s\":[{\"n\":'x'}],\"t\":false}"
                                << "{\"s\": [{\"n\": \"x\"}],\"t\": false}";
        // Malformed literals: inside an object the rest reads as a key; inside an array the
        // reader stops there instead of meeting the same characters forever.
        QTest::newRow("bad true in object") << "{\"a\": tru}"
                                            << "{\"a\": false,\"tru}\": }";
        // The failed literal still leaves a false in the array, while a failed null in the next
        // row leaves nothing.
        QTest::newRow("bad true in array") << "[1, tru, 2]"
                                           << "[1,false]";
        QTest::newRow("bad null in array") << "[nul]"
                                           << "[]";
        // The number meets the end of the text, so the key remains but its value is empty.
        QTest::newRow("unclosed object") << "{\"a\":1"
                                         << "{\"a\": }";
        QTest::newRow("key at end") << "{\"a\""
                                    << "{\"a\": }";
    }
    // IsObject() holds for arrays as well as for dictionaries, so one check serves all rows.
    void leniency() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const JsonValue v = ParseJSON(text);
        QVERIFY(v.IsObject());
        QCOMPARE(WriteJSON(v), written);
    }

    // Elements of a collection count from 1. Null and empty are different things: null was written
    // in the text, while empty is the answer for a position past the end or an unknown key, and
    // turns into "".
    void typedValues() {
        const JsonValue v = ParseJSON("{a:1, 'b':'x', c:[true,null], d:{}}");
        QVERIFY(v.IsDictionary());
        QCOMPARE(v.Keys(), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(v.Item("a").kind(), JsonValue::Kind::Number);
        QCOMPARE(v.Item("a").ToText(), QString("1"));
        QCOMPARE(v.Item("b").ToText(), QString("x"));
        QVERIFY(v.Item("c").IsCollection());
        QVERIFY(v.Item("c").Item(1).AsBoolean());
        QVERIFY(v.Item("c").Item(2).IsNull());
        QVERIFY(v.Item("c").Item(3).IsEmpty());
        QVERIFY(v.Item("d").IsDictionary());
        QVERIFY(v.Item("missing").IsEmpty());
        QCOMPARE(v.Item("missing").ToText(), QString(""));
    }

    void notAnObject_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << "\"abc\"";
        QTest::newRow("number") << "12";
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "  /* */ ";
        QTest::newRow("word") << "hello";
    }
    // A text whose first real character opens neither an object nor an array gives no value at
    // all, with a fixed message that quotes nothing from the input.
    void notAnObject() {
        QFETCH(QString, text);
        const JsonValue v = ParseJSON(text);
        QVERIFY(!v.IsObject());
        QCOMPARE(shell::JsonErrorText(), QString("Invalid JSON"));
    }

    // Other messages end with a colon, a piece of the input and a line break: the text read for a
    // missing brace, the key for a duplicate. A clean parse empties the message left by the one
    // before.
    void errorText() {
        ParseJSON("{\"a\":1");
        QCOMPARE(shell::JsonErrorText(), QString("Missing '}': {\"a\":1\r\n"));
        ParseJSON("{\"a\":1,\"a\":2}");
        QVERIFY(shell::JsonErrorText().endsWith(": a\r\n"));
        ParseJSON("{\"a\":1}");
        QCOMPARE(shell::JsonErrorText(), QString());
    }

    // Whatever the input, the reader comes back: deep nesting, unclosed strings and comments.
    void malformedStops_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("deep arrays") << QString(100000, u'[');
        QTest::newRow("deep objects") << QString("{a:").repeated(50000);
        QTest::newRow("unclosed comment") << "[ /* never closed";
        QTest::newRow("escape at end") << "[\"ab\\";
        QTest::newRow("unicode at end") << "[\"\\u12";
        QTest::newRow("lone quotes") << "{\"'\"'\"}";
        QTest::newRow("commas") << "[,,,,]";
        QTest::newRow("brackets") << "[}{][";
    }
    // No particular result is expected, only that both calls return and an object comes back.
    // Writing is included because the writer has to walk the same nested value.
    void malformedStops() {
        QFETCH(QString, text);
        const JsonValue v = ParseJSON(text);
        QVERIFY(v.IsObject());
        WriteJSON(v);
    }

    // Too deep a nesting ends the whole reading at once, keeping what was read.
    void deepNestingEndsReading() {
        // Each level holds a 1 and then the next level, so the depth reached can be counted by
        // following the second element.
        const JsonValue v = ParseJSON(QString("[1,").repeated(100000));
        // Exactly one message: the levels above the limit must not each add their own while the
        // reading unwinds.
        QCOMPARE(shell::JsonErrorText().count("Out of stack space"), 1);
        int depth = 0;
        for (JsonValue level = v; level.IsCollection(); level = level.Item(2)) {
            QCOMPARE(level.Item(1).ToText(), QString("1"));
            ++depth;
        }
        // Nesting is kept down to 512 levels, and each of them still has the 1 read before the
        // limit was met.
        QCOMPARE(depth, 512);
    }

    // What the writer writes reads back the same, backslashes and control characters included.
    void roundTrip() {
        JsonValue d = JsonValue::Dictionary();
        d.Add("path", Str("C:\\data\\new \"file\""));
        // Covers the control characters with a short escape and two, 1 and 0x1F, that have none.
        d.Add("lines", Str(QString("a\r\nb\tc\bd\fe") + QChar(1) + QChar(0x1f)));
        d.Add("hangul", Str(QStringLiteral("가나다 '인용'")));
        d.Add("slash", Str("a/b"));
        JsonValue list = JsonValue::Collection();
        list.Add(Num("-1.5"));
        list.Add(JsonValue::Boolean(true));
        list.Add(JsonValue::Boolean(false));
        list.Add(JsonValue::Null());
        list.Add(JsonValue::Dictionary());
        list.Add(JsonValue::Collection());
        d.Add("list", list);
        d.Add("ver", Num("20261214"));

        const QString text = WriteJSON(d);
        // The control character must appear escaped in the text, not as itself.
        QVERIFY(!text.contains(QChar(1)));
        // Twice escaped, for C++ and for JSON: each backslash of the value is two in the written
        // text and four in this literal.
        QVERIFY(text.contains("\"path\": \"C:\\\\data\\\\new \\\"file\\\"\""));
        const JsonValue back = ParseJSON(text);
        QCOMPARE(shell::JsonErrorText(), QString());
        // Equal values alone would not show a change in form, so the text is also written again
        // and compared.
        QVERIFY(back == d);
        QCOMPARE(WriteJSON(back), text);
    }

    void writerForms() {
        QCOMPARE(WriteJSON(JsonValue::Dictionary()), QString("{}"));
        QCOMPARE(WriteJSON(JsonValue::Collection()), QString("[]"));
        // An empty value writes as nothing, which is why leniency rows with a missing value end in
        // a colon and a blank.
        QCOMPARE(WriteJSON(JsonValue()), QString(""));
        QCOMPARE(WriteJSON(Str("x")), QString("\"x\""));
        JsonValue d = JsonValue::Dictionary();
        d.Add("a", Num("1"));
        d.Add("b", Str("y"));
        QCOMPARE(WriteJSON(d), QString("{\"a\": 1,\"b\": \"y\"}"));
        // Adding a key twice in code throws, whereas the reader meeting a repeated key just stops
        // and notes it in the error text.
        QVERIFY_THROWS_EXCEPTION(platform::AppError, d.Add("a", Num("2")));
    }
};

ORDAVO_TEST_MAIN(TstJson)
#include "tst_json.moc"
