// The record-limit box: the LIMIT clause it gives and its memory per window in LimitRec.INI.
#include <QFile>
#include <QtTest>

#include "controls/yqlimit.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

using controls::yqlimit;

namespace {

// A search window holding one record-limit box.
struct SearchWindow {
    explicit SearchWindow(const QString& name) {
        window.setObjectName(name);
        limit = new yqlimit(&window);
        window.show();
    }
    QWidget window;
    yqlimit* limit;
};

QString Ini() {
    return platform::DataPath("LimitRec.INI");
}

}  // namespace

class TestYQLimit : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }

    void firstOpeningAndMemory() {
        {
            SearchWindow w("FrmProd_sel");
            QCOMPARE(w.limit->CheckLimit(), 0);
            QCOMPARE(w.limit->htLimit()->text(), QString("50"));
            QCOMPARE(w.limit->GetSQL(), QString());
            QCOMPARE(w.limit->GetSQLTop(), QString());

            int clicks = 0;
            connect(w.limit, &yqlimit::CheckClick, this, [&clicks] { ++clicks; });
            w.limit->chkRecLimit()->click();
            w.limit->htLimit()->setText("200");
            QCOMPARE(clicks, 1);
            QCOMPARE(w.limit->GetSQL(), QString(" LIMIT 0, 200"));
            QCOMPARE(platform::GetIniString(Ini(), "RecentCheckVal", "FrmProd_sel"), QString("1"));
            QCOMPARE(platform::GetIniString(Ini(), "RecentLimitVal1", "FrmProd_sel"),
                     QString("200"));
        }
        {
            SearchWindow again("FrmProd_sel");
            QCOMPARE(again.limit->CheckLimit(), 1);
            QCOMPARE(again.limit->htLimit()->text(), QString("200"));
            SearchWindow other("FrmCust_sel");  // each window keeps its own state
            QCOMPARE(other.limit->CheckLimit(), 0);
            QCOMPARE(other.limit->htLimit()->text(), QString("50"));
        }
    }

    // A search window runs its first query before it is shown: the remembered limit applies.
    void hiddenWindowQueryUsesMemory() {
        platform::WriteIniString(Ini(), "RecentCheckVal", "FrmCust_sel", "1");
        platform::WriteIniString(Ini(), "RecentLimitVal1", "FrmCust_sel", "200");
        QWidget window;
        window.setObjectName("FrmCust_sel");
        auto* limit = new yqlimit(&window);
        QCOMPARE(limit->GetSQL(), QString(" LIMIT 0, 200"));
        QCOMPARE(limit->CheckLimit(), 1);
    }

    // What the box shows for a stored count, and the clause it then gives with the box ticked.
    // Below 10 or without a number reads as 10; a number no count can be (too large to be
    // written as a plain whole number, or beyond the range of a number at all) as the default 50.
    void storedCount_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sql");
        QTest::newRow("5") << "5" << "10" << " LIMIT 0, 10";
        QTest::newRow("0") << "0" << "10" << " LIMIT 0, 10";
        QTest::newRow("negative") << "-300" << "10" << " LIMIT 0, 10";
        QTest::newRow("letters") << "abc" << "10" << " LIMIT 0, 10";
        QTest::newRow("empty") << "" << "10" << " LIMIT 0, 10";
        QTest::newRow("blank around") << " 300 " << "300" << " LIMIT 0, 300";
        QTest::newRow("decimals") << "120.5" << "120.5" << " LIMIT 0, 120";
        QTest::newRow("number then text") << "70rows" << "70" << " LIMIT 0, 70";
        QTest::newRow("largest plain count") << "999999999999999" << "999999999999999"
                                             << " LIMIT 0, 999999999999999";
        QTest::newRow("sixteen digits") << "1000000000000000" << "50" << " LIMIT 0, 50";
        QTest::newRow("twenty digits") << "99999999999999999999" << "50" << " LIMIT 0, 50";
        QTest::newRow("beyond any number") << QString(400, u'9') << "50" << " LIMIT 0, 50";
        QTest::newRow("beyond, with decimals") << QString(400, u'9') + ".5" << "50"
                                               << " LIMIT 0, 50";
    }
    void storedCount() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, sql);
        platform::WriteIniString(Ini(), "RecentCheckVal", "FrmSite_sel", "1");
        platform::WriteIniString(Ini(), "RecentLimitVal1", "FrmSite_sel", stored);
        SearchWindow w("FrmSite_sel");
        QCOMPARE(w.limit->CheckLimit(), 1);
        QCOMPARE(w.limit->htLimit()->text(), shown);
        QCOMPARE(w.limit->GetSQL(), sql);
    }

    // A count with decimals or below 0 goes into the statement as a whole number of at least 0.
    void countInStatement_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sql");
        QTest::newRow("plain") << "100"
                               << " LIMIT 0, 100";
        QTest::newRow("decimals") << "12.7"
                                  << " LIMIT 0, 12";
        QTest::newRow("negative") << "-5"
                                  << " LIMIT 0, 0";
        QTest::newRow("letters") << "abc"
                                 << " LIMIT 0, 0";
        QTest::newRow("empty") << ""
                               << " LIMIT 0, 0";
        QTest::newRow("number then text") << "30개"
                                          << " LIMIT 0, 30";
    }
    void countInStatement() {
        QFETCH(QString, typed);
        QFETCH(QString, sql);
        SearchWindow w("FrmProd_sel");
        w.limit->setCheckLimit(1);
        w.limit->htLimit()->setText(typed);
        QCOMPARE(w.limit->GetSQL(), sql);
        QCOMPARE(platform::GetIniString(Ini(), "RecentLimitVal1", "FrmProd_sel"),
                 typed);  // stored as typed
    }

    void spinnerSteps() {
        SearchWindow w("FrmProd_sel");
        auto* ud = w.limit->udLimit();
        ud->Up();
        QCOMPARE(w.limit->htLimit()->text(), QString("100"));
        ud->Down();
        ud->Down();
        QCOMPARE(w.limit->htLimit()->text(), QString("10"));
        w.limit->htLimit()->setText("990");
        ud->Up();
        QCOMPARE(w.limit->htLimit()->text(), QString("1000"));
        ud->Up();
        QCOMPARE(w.limit->htLimit()->text(), QString("1000"));
        // A count typed by hand outside the spinner's range stays as typed, in the box and in
        // the clause, and is what the window shows next time.
        w.limit->setCheckLimit(1);
        for (const QString& typed : {QStringLiteral("5000"), QStringLiteral("9")}) {
            w.limit->htLimit()->setText(typed);
            QCOMPARE(w.limit->htLimit()->text(), typed);
            QCOMPARE(w.limit->GetSQL(), " LIMIT 0, " + typed);
        }
        w.limit->htLimit()->setText("5000");
        SearchWindow again("FrmProd_sel");
        QCOMPARE(again.limit->htLimit()->text(), QString("5000"));
        QCOMPARE(again.limit->GetSQL(), QString(" LIMIT 0, 5000"));
    }

    void unreadableFileGivesDefaults() {
        QFile f(Ini());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02 not an ini [[[\n=\n");
        f.close();
        SearchWindow w("FrmProd_sel");
        QCOMPARE(w.limit->CheckLimit(), 0);
        QCOMPARE(w.limit->htLimit()->text(), QString("50"));
    }
};

ORDAVO_TEST_MAIN(TestYQLimit)
#include "tst_yqlimit.moc"
