// The sizes the save dialogs take from a column's type as the server lists it: the length of a
// text column, precision and scale of a decimal one, nothing for other types or a type not read.
#include "select/StoredValues.h"
#include "support/TestSupport.h"

using selection::ColumnSize;
using selection::ColumnSizeOfType;

// Qt Test calls ofType once for each row that ofType_data adds. All three sizes are compared every
// time, so a row also pins down which ones must stay 0.
class TestColumnSizes : public QObject {
    Q_OBJECT
  private slots:
    void ofType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        // Values are streamed in the order of the columns above: type, chars, precision, scale.
        QTest::newRow("varchar") << "varchar(40)" << 40 << 0 << 0;
        QTest::newRow("char") << "char(3)" << 3 << 0 << 0;
        QTest::newRow("upper case") << "VARCHAR(12)" << 12 << 0 << 0;
        QTest::newRow("decimal") << "decimal(12,2)" << 0 << 12 << 2;
        QTest::newRow("numeric, blanks around each part") << " numeric ( 10 , 4 ) " << 0 << 10 << 4;
        QTest::newRow("tab and line break as blanks") << "\tchar\n(\r8\v)" << 8 << 0 << 0;
        // A missing scale gives the same 0 as an explicit one, so the result cannot tell
        // decimal(9) from decimal(9,0).
        QTest::newRow("decimal without scale") << "decimal(9)" << 0 << 9 << 0;
        QTest::newRow("attribute after the size")
            << "decimal(10,0) unsigned zerofill" << 0 << 10 << 0;
        // Well formed, yet the 11 is not taken: the type's name decides whether a bracketed number
        // counts.
        QTest::newRow("integer") << "int(11)" << 0 << 0 << 0;
        QTest::newRow("no size") << "text" << 0 << 0 << 0;
        QTest::newRow("enum") << "enum('Y','N')" << 0 << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0 << 0;
        QTest::newRow("no closing bracket") << "varchar(40" << 0 << 0 << 0;
        // The readable 10 is dropped too; a malformed size leaves no partial result.
        QTest::newRow("comma without scale") << "decimal(10,)" << 0 << 0 << 0;
        QTest::newRow("three numbers") << "decimal(10,2,1)" << 0 << 0 << 0;
        QTest::newRow("name not in ASCII letters") << "vàrchar(40)" << 0 << 0 << 0;
        QTest::newRow("full-width digits") << "varchar(４０)" << 0 << 0 << 0;
        // The escape takes exactly four hex digits, so this is U+00A0 followed by 40.
        // QChar::isSpace accepts that character, the expected result does not.
        QTest::newRow("no-break space as a blank") << "varchar(\u00a040)" << 0 << 0 << 0;
        // Beyond a 32-bit int's 2147483647; expected is 0, not a clipped or wrapped number.
        QTest::newRow("size out of range") << "varchar(99999999999)" << 0 << 0 << 0;
    }
    void ofType() {
        QFETCH(QString, type);
        QFETCH(int, chars);
        QFETCH(int, precision);
        QFETCH(int, scale);
        const ColumnSize s = ColumnSizeOfType(type);
        // QCOMPARE returns on a mismatch, so a wrong length hides the two checks below.
        QCOMPARE(s.chars, chars);
        QCOMPARE(s.precision, precision);
        QCOMPARE(s.scale, scale);
    }
};

ORDAVO_TEST_MAIN(TestColumnSizes)
#include "tst_columnsizes.moc"
