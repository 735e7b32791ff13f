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

    void storedCountBelowTenOrNoNumber_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("5") << "5"
                           << "10";
        QTest::newRow("0") << "0"
                           << "10";
        QTest::newRow("letters") << "abc"
                                 << "10";
        QTest::newRow("blank around") << " 300 "
                                      << "300";
    }
    void storedCountBelowTenOrNoNumber() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        platform::WriteIniString(Ini(), "RecentLimitVal1", "FrmSite_sel", stored);
        SearchWindow w("FrmSite_sel");
        QCOMPARE(w.limit->htLimit()->text(), shown);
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
        w.limit->htLimit()->setText("5000");  // typed by hand, outside the range: stays as typed
        QCOMPARE(w.limit->GetSQL(), QString());
        QCOMPARE(w.limit->htLimit()->text(), QString("5000"));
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
