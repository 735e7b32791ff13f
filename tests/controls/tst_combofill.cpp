// The list fillers with real code combos: shown texts, hidden codes and the Click of the
// selection, against the test server.
#include "controls/ComboFillers.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "support/TestSupport.h"

using controls::YQCombo;
using testing::TestServer;

class TestComboFill : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        if (!TestServer::Promised()) return;
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.pclass WHERE code LIKE 'H9C%'"));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.storehouse WHERE code >= 950"));
    }
    void cleanup() {
        db::DBClose();
        init();
    }

    void officesAndStorehouses() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec(
            QStringLiteral("INSERT INTO tallyn_hanbit.storehouse (code, name, hidden) VALUES (951, "
                           "'가가창고', 0), (952, '나나창고', 0)")));
        QVERIFY(TestServer::ConnectSession());
        db::giOCode = 2;
        YQCombo office;
        int clicks = 0;
        connect(&office, &YQCombo::Click, this, [&] { ++clicks; });
        controls::FillOfficeCombo(office, true);
        QCOMPARE(office.List(0), QStringLiteral("[전체 사업장]"));
        QCOMPARE(office.Text(), QStringLiteral("부산지점"));
        QCOMPARE(office.Text2(), QStringLiteral("2"));
        QCOMPARE(clicks, 1);

        YQCombo store;
        controls::FillStorehouseCombo(store, false, 952, 2000);
        QCOMPARE(store.Text(), QStringLiteral("나나창고"));
        QCOMPARE(store.Text2(), QStringLiteral("952"));
        QCOMPARE(store.ItemData(), 952);
        db::giOCode = 0;
    }

    // The three class lists, each narrowed by the class chosen in the list above it: shown
    // texts, codes and prefixes as literal values.
    void classCombos() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.pclass (code, name, fullpath, plevel) VALUES "
            "('H9C1', '공구', '91000000', 0), ('H9C2', '전기', '92000000', 0), "
            "('H9C3', '수공구', '91100000', 1), ('H9C4', '전선', '92100000', 1), "
            "('H9C5', '펜치', '91100001', 2), ('H9C6', '케이블', '92100001', 2)")));
        QVERIFY(TestServer::ConnectSession());
        YQCombo big, middle, small;
        // Index 1 chooses the first class of each list: 공구, then its 수공구, then its 펜치.
        controls::FillPClassCombos(big, middle, &small, true, 1);
        QCOMPARE(big.List(0), QStringLiteral("[대분류]"));
        QCOMPARE(big.Text(), QStringLiteral("9100 공구"));
        QCOMPARE(big.Text2(), QStringLiteral("H9C1"));
        QCOMPARE(middle.ListCount(), 2);
        QCOMPARE(middle.List(0), QStringLiteral("[중분류]"));
        QCOMPARE(middle.Text(), QStringLiteral("9110 수공구"));
        QCOMPARE(middle.Text2(), QStringLiteral("H9C3"));
        QCOMPARE(small.ListCount(), 2);
        QCOMPARE(small.List(0), QStringLiteral("[소분류]"));
        QCOMPARE(small.Text(), QStringLiteral("0001 펜치"));  // characters 5 to 8 of the path
        QCOMPARE(small.Text2(), QStringLiteral("H9C5"));

        // Index 0, the bracketed items: nothing narrows the lists below.
        controls::FillPClassCombos(big, middle, &small, true, 0);
        QCOMPARE(big.Text(), QStringLiteral("[대분류]"));
        QVERIFY(middle.FindCODE(QStringLiteral("H9C3")) > 0);
        QVERIFY(middle.FindCODE(QStringLiteral("H9C4")) > 0);
        QVERIFY(small.FindCODE(QStringLiteral("H9C5")) > 0);
        QVERIFY(small.FindCODE(QStringLiteral("H9C6")) > 0);

        // One list by a path prefix.
        controls::FillPClassCombo(middle, true, 0, 1, QStringLiteral("92"));
        QCOMPARE(middle.ListCount(), 2);
        QCOMPARE(middle.List(1), QStringLiteral("9210 전선"));
        QCOMPARE(middle.List2(1), QStringLiteral("H9C4"));
    }

    // A class list kept for the session whose read fails: the combo keeps what it showed, nothing
    // is kept for the session, and the next fill reads the classes.
    void keptClassListFailure() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.pclass (code, name, fullpath, plevel) VALUES ('H9C3', '수공구', '99100000', 1)")));
        QVERIFY(TestServer::ConnectSession());
        YQCombo middle;
        middle.AddItem(QStringLiteral("[중분류]"));
        middle.AddItem(QStringLiteral("9810 전에"), -1, QStringLiteral("H9C0"));
        middle.setListIndex(1);
        QVERIFY(TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.pclass TO tallyn_hanbit.pclass_h9")));
        const bool filled = controls::FillPClassComboKept(middle, true, 0, 1, QStringLiteral("99"));
        QVERIFY(TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.pclass_h9 TO tallyn_hanbit.pclass")));
        QVERIFY(!filled);
        QCOMPARE(middle.ListCount(), 2);
        QCOMPARE(middle.Text(), QStringLiteral("9810 전에"));
        QCOMPARE(testing::Env().messages->boxes.size(), 1);

        QVERIFY(controls::FillPClassComboKept(middle, true, 0, 1, QStringLiteral("99")));
        QCOMPARE(middle.ListCount(), 2);
        QCOMPARE(middle.List(1), QStringLiteral("9910 수공구"));
        QCOMPARE(testing::Env().messages->boxes.size(), 1);
    }
};

ORDAVO_TEST_MAIN(TestComboFill)
#include "tst_combofill.moc"
