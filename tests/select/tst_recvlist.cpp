// The recent delivery receivers of a customer against a scratch database: one row per receiver
// name from its newest order (also when an older order of that name was written first and has
// another address; on one date the higher order number), orders without lines or without a name
// left out, newest first; and the window:
// Enter or a double click picks and hides, the arrows wrap, an empty list opens silently.
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "select/FrmRECV_list.h"
#include "support/TestSupport.h"

using namespace selection;
using testing::Env;
using testing::TestServer;

namespace {

const QString kDb = QStringLiteral("qrecv");

bool Create() {
    if (!TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS qrecv")) ||
        !TestServer::Exec(QStringLiteral("CREATE DATABASE qrecv CHARACTER SET euckr COLLATE euckr_korean_ci")))
        return false;
    for (const char* t : {"ordbook_m", "ordbook_d", "customer"})
        if (!TestServer::Exec(QStringLiteral("CREATE TABLE qrecv.%1 LIKE tallyn_hanbit.%1").arg(QLatin1String(t))))
            return false;
    // The older order of 김철수 comes first, as it does in a real table.
    return TestServer::Exec(QStringLiteral(
               "INSERT INTO qrecv.customer (code, compname) VALUES ('RC1', '받는상사'), ('RC2', '남의상사'), "
               "('RC3', '새상사')")) &&
           TestServer::Exec(QStringLiteral(
               "INSERT INTO qrecv.ordbook_m (ordno, ccode, orddate, shop_receiver_uname, shop_receiver_phone01, "
               "shop_receiver_phone02, shop_receiver_zipcode, shop_receiver_address, shop_memo) VALUES "
               "(1, 'RC1', '2026-10-01', '김철수', '010-1111-1111', '', '11111', '옛 주소', '옛 메모'), "
               "(2, 'RC1', '2026-11-05', '김철수', '010-2222-2222', '02-222', '22222', '새 주소', '문 앞'), "
               "(3, 'RC1', '2026-11-10', '이영희', '010-3333-3333', '', '33333', 'O''Neil 빌딩', ''), "
               "(4, 'RC1', '2026-12-01', '박민수', '010-4444-4444', '', '', '줄 없는 주문', ''), "
               "(5, 'RC1', '2026-12-02', '', '010-5555-5555', '', '', '이름 없는 주문', ''), "
               "(6, 'RC2', '2026-12-03', '최남', '010-6666-6666', '', '', '남의 주문', ''), "
               "(7, 'RC1', '2026-09-01', '이영희', '010-7777-7777', '', '', '더 옛 주소', ''), "
               "(9, 'RC1', '2026-10-20', '정수진', '010-9999-9999', '', '', '뒷 번호', ''), "
               "(8, 'RC1', '2026-10-20', '정수진', '010-8888-8888', '', '', '앞 번호', ''), "
               "(10, 'RC1', '2026-10-20', '정수진', '010-1010-1010', '', '', '줄 없는 뒷 번호', ''), "
               "(11, 'RC1', '2026-12-05', '김철수', '010-1111-0000', '', '', '줄 없는 새 주소', '')")) &&
           TestServer::Exec(QStringLiteral(
               "INSERT INTO qrecv.ordbook_d (ordno, seq, pcode, ordqnt) VALUES (1, 1, 'P1', 1), (2, 1, 'P1', 1), "
               "(2, 2, 'P2', 1), (3, 1, 'P1', 1), (5, 1, 'P1', 1), (6, 1, 'P1', 1), (7, 1, 'P1', 1), (8, 1, 'P1', 1), "
               "(9, 1, 'P1', 1)"));
}

bool Connect() {
    db::gsDBName = kDb;
    return db::DBInit(TestServer::Host(), TestServer::AdminUser(), TestServer::AdminPassword(), kDb, QString(), 1,
                      QStringLiteral("euckr"));
}

QStringList Rows(FrmRECV_list* w, std::initializer_list<int> cols) {
    QStringList out;
    for (int r = 1; r <= w->spList->MaxRows(); ++r) {
        QStringList f;
        for (int c : cols) f << w->spList->Model()->Text(c, r);
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

class TestRecvList : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (TestServer::Promised()) QVERIFY(Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS qrecv"));
    }
    void init() {
        testing::ResetEnvironment();
        db::gsCustCode = QStringLiteral("RC1");
    }
    void cleanup() {
        delete LoadedRecvList();
        db::DBClose();
    }

    // Each name stands for its newest order with lines: 김철수's new address and date, not the first
    // order's nor that of a later order without lines; of two orders of one date the higher number.
    void newestOrderPerName() {
        REQUIRE_SERVER();
        QVERIFY(Connect());
        FrmRECV_list w;
        QCOMPARE(Rows(&w, {COL_ORDNO, COL_RECV_NAME, COL_RECV_PHONE1, COL_RECV_PHONE2, COL_RECV_ZIPCODE,
                           COL_RECV_ADDRESS, COL_RECV_MEMO, COL_ORDDATE}),
                 (QStringList{"3|이영희|010-3333-3333||33333|O'Neil 빌딩||2026-11-10",
                              "2|김철수|010-2222-2222|02-222|22222|새 주소|문 앞|2026-11-05",
                              "9|정수진|010-9999-9999|||뒷 번호||2026-10-20"}));
        for (int c : {COL_ORDNO, COL_RECV_PHONE2, COL_RECV_ZIPCODE, COL_RECV_MEMO})
            QVERIFY(w.spList->Model()->ColHidden(c));
        QCOMPARE(w.result(), QString());
    }

    // Enter on a row hands its order number over and hides the list; the arrows wrap around.
    void enterPicksAndArrowsWrap() {
        REQUIRE_SERVER();
        QVERIFY(Connect());
        QWidget owner;
        owner.show();
        QStringList picked;
        OpenRecvListWindow(&owner, [&](const QString& no) { picked << no; return true; });
        FrmRECV_list* w = LoadedRecvList();
        QVERIFY(w && w->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->spList->setFocus();
        QCOMPARE(w->spList->ActiveRow(), 1);
        QTest::keyClick(w->spList, Qt::Key_Up);
        QCOMPARE(w->spList->ActiveRow(), 3);
        QTest::keyClick(w->spList, Qt::Key_Down);
        QCOMPARE(w->spList->ActiveRow(), 1);
        QTest::keyClick(w->spList, Qt::Key_Down);
        QTest::keyClick(w->spList, Qt::Key_Return);
        QCOMPARE(picked, QStringList{"2"});
        QCOMPARE(w->result(), QStringLiteral("2"));
        QVERIFY(!w->isVisible());
        QVERIFY(LoadedRecvList() == w);  // hidden, still loaded
        QCOMPARE(Env().messages->floats.size(), 0);
    }

    // A double click on the heading picks nothing; on a data row it picks at the release.
    void doubleClick() {
        REQUIRE_SERVER();
        QVERIFY(Connect());
        QStringList picked;
        OpenRecvListWindow(nullptr, [&](const QString& no) { picked << no; return true; });
        FrmRECV_list* w = LoadedRecvList();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QHeaderView* head = w->spList->horizontalHeader();
        const QPoint h(head->sectionViewportPosition(COL_RECV_NAME - 1) + 5, head->height() / 2);
        QTest::mouseDClick(head->viewport(), Qt::LeftButton, {}, h);
        QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, h);
        QVERIFY(picked.isEmpty());
        QVERIFY(w->isVisible());
        const QRect cell = w->spList->visualRect(w->spList->model()->index(1, COL_RECV_NAME - 1));
        QTest::mouseDClick(w->spList->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(picked.isEmpty());  // not before the button is released
        QTest::mouseRelease(w->spList->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(picked, QStringList{"2"});
        QVERIFY(!w->isVisible());
    }

    // A customer without receivers: an empty list, no message at the opening; choosing asks for a row.
    void noReceivers() {
        REQUIRE_SERVER();
        db::gsCustCode = QStringLiteral("RC3");
        QVERIFY(Connect());
        QStringList picked;
        OpenRecvListWindow(nullptr, [&](const QString& no) { picked << no; return true; });
        FrmRECV_list* w = LoadedRecvList();
        QCOMPARE(w->spList->MaxRows(), 0);
        QCOMPARE(Env().messages->floats.size(), 0);
        w->btnSel->click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("리스트에서 자료를 선택하세요."));
        QVERIFY(picked.isEmpty());
        w->Refresh_Sheet();  // visible now: the empty result is told
        QCOMPARE(Env().messages->floats, QStringList{"검색된 결과가 없습니다."});
    }

    // A list that cannot be read again keeps the rows it showed, with the read's one box and no
    // notice that nothing was found.
    void failedReadKeepsRows() {
        REQUIRE_SERVER();
        QVERIFY(Connect());
        OpenRecvListWindow(nullptr, [](const QString&) { return true; });
        FrmRECV_list* w = LoadedRecvList();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QStringList shown = Rows(w, {COL_ORDNO, COL_RECV_NAME, COL_RECV_ADDRESS});
        QCOMPARE(shown.size(), 3);
        db::gConn[0]->SetFaultHook([](const QString& sql) { return sql == RecvListSql(db::gsCustCode) ? 1146u : 0u; });
        w->Refresh_Sheet();
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Rows(w, {COL_ORDNO, COL_RECV_NAME, COL_RECV_ADDRESS}), shown);
        QCOMPARE(Env().messages->floats, QStringList());
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY(w->spList->isEnabled() && w->isVisible());
    }

    // The customer code is a value, never a part of the statement.
    void customerCodeEscaped() {
        const QString sql = RecvListSql(QStringLiteral("x' OR '1'='1"));
        QVERIFY(sql.contains(QStringLiteral("om.ccode = 'x'' OR ''1''=''1'")));
    }
};

ORDAVO_TEST_MAIN(TestRecvList)
#include "tst_recvlist.moc"
