// The names of a record set's fields: looked up without regard to letter case, and two names that
// differ only in case refused when the set is opened, whatever letters the names hold.
#include <QTest>

#include "db/Recordset.h"
#include "platform/AppError.h"
#include "support/TestSupport.h"

class TestRecordset : public QObject {
    Q_OBJECT
  private slots:
    void fieldNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lookup");
        QTest::newRow("lower case") << QStringLiteral("ordstate") << QStringLiteral("ORDSTATE");
        QTest::newRow("mixed case") << QStringLiteral("OrdState") << QStringLiteral("ordstate");
        QTest::newRow("an expression read without a name")
            << QStringLiteral("(SELECT ordstate FROM ordbook_m WHERE ordno = 7)")
            << QStringLiteral("(select ORDSTATE from ORDBOOK_M where ORDNO = 7)");
        QTest::newRow("Hangul among capitals") << QStringLiteral("COUNT('온주마감시간')")
                                                << QStringLiteral("count('온주마감시간')");
        QTest::newRow("capitals beyond ASCII") << QStringLiteral("ÄRGER_Ω") << QStringLiteral("ärger_ω");
    }
    void fieldNames() {
        QFETCH(QString, name);
        QFETCH(QString, lookup);
        db::Recordset rs;
        rs.AppendField(QStringLiteral("id"), 10);
        rs.AppendField(name, 40);
        rs.Open();
        QCOMPARE(rs.FieldIndex(name), 1);
        QCOMPARE(rs.FieldIndex(lookup), 1);
        QCOMPARE(rs.FieldIndex(name + QLatin1Char('x')), -1);

        // The same name in other letters is the same field: the set does not open.
        db::Recordset twice;
        twice.AppendField(name, 40);
        twice.AppendField(lookup, 40);
        bool refused = false;
        try {
            twice.Open();
        } catch (const platform::AppError& e) {
            refused = e.Number() == 3367;
        }
        QVERIFY(refused);
    }
};

ORDAVO_TEST_MAIN(TestRecordset)
#include "tst_recordset.moc"
