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

    // Choosing a large class narrows the middle list to its classes.
    void classCombos() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec(
            QStringLiteral("INSERT INTO tallyn_hanbit.pclass (code, name, fullpath, plevel) VALUES "
                           "('H9C1', '공구', '91000000', 0), ('H9C2', '전기', '92000000', 0), "
                           "('H9C3', '수공구', '91100000', 1), ('H9C4', '전선', '92100000', 1)")));
        QVERIFY(TestServer::ConnectSession());
        YQCombo big, middle;
        controls::FillPClassCombos(big, middle, nullptr, true, 0);
        QVERIFY(middle.FindCODE(QStringLiteral("H9C3")) > 0);
        QVERIFY(middle.FindCODE(QStringLiteral("H9C4")) > 0);
        QVERIFY(big.FindCODE(QStringLiteral("H9C2"), true) > 0);
        controls::FillPClassCombo(middle, true, 0, 1, big.Text().left(2));
        QCOMPARE(middle.ListCount(), 2);
        QCOMPARE(middle.List(1), QStringLiteral("9210 전선"));
        QCOMPARE(middle.List2(1), QStringLiteral("H9C4"));
    }
};

ORDAVO_TEST_MAIN(TestComboFill)
#include "tst_combofill.moc"
