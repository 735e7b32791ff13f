// The purchase price dialog against a scratch product table: the office row's price shown with
// separators, a new price written to the purchase and sale price of that office's row only, an
// unchanged price reported as not saved, F2 saving like the button, a product the office does
// not carry, and the prices the columns cannot hold refused.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "controls/YQText.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "select/FrmProdBuyPrice_save.h"
#include "support/TestSupport.h"

using namespace selection;
using testing::Env;
using testing::TestServer;

namespace {

bool Connect() {
    db::gsDBName = QStringLiteral("qbuy");
    return db::DBInit(TestServer::Host(), TestServer::AdminUser(), TestServer::AdminPassword(), QStringLiteral("qbuy"),
                      QString(), 1, QStringLiteral("euckr"));
}

QString Row(const QString& pcode, int office) {
    return TestServer::Scalar(QStringLiteral("SELECT CONCAT(buyprice, '/', saleprice) FROM qbuy.product_d "
                                             "WHERE pcode = '%1' AND ocode = %2")
                                  .arg(pcode)
                                  .arg(office));
}

// The dialog of product B'1 on a new session, shown and active as the user sees it.
bool ShowActive(FrmProdBuyPrice_save& w) {
    if (!Connect()) return false;
    w.SetFormMode(QStringLiteral("B'1"));
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}

}  // namespace

class TestBuyPrice : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        QVERIFY(TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS qbuy")));
        QVERIFY(TestServer::Exec(QStringLiteral("CREATE DATABASE qbuy CHARACTER SET euckr COLLATE euckr_korean_ci")));
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS qbuy"));
    }
    void init() {
        testing::ResetEnvironment();
        db::giOCode = 1;
        db::giPriceDec = 0;
        if (TestServer::Promised()) {
            // Afresh for every test: a test may narrow a price column.
            QVERIFY(TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS qbuy.product_d")));
            QVERIFY(TestServer::Exec(QStringLiteral("CREATE TABLE qbuy.product_d LIKE tallyn_hanbit.product_d")));
            QVERIFY(TestServer::Exec(QStringLiteral(
                "INSERT INTO qbuy.product_d (pcode, ocode, buyprice, saleprice) VALUES ('B''1', 1, 12500, 15000), "
                "('B''1', 2, 9000, 9500), ('B2', 2, 700, 800)")));
        }
    }
    void cleanup() { db::DBClose(); }

    // The price is shown; 13000 typed and saved (button or F2) goes to both prices of office 1.
    void saveNewPrice_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("button") << false;
        QTest::newRow("F2") << true;
    }
    void saveNewPrice() {
        REQUIRE_SERVER();
        QFETCH(bool, byKey);
        QVERIFY(Connect());
        FrmProdBuyPrice_save w;
        w.SetFormMode(QStringLiteral("B'1"));
        QCOMPARE(w.htField->txtBox()->text(), QStringLiteral("12,500"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.htField->setText(QStringLiteral("13000"));
        if (byKey)
            QTest::keyClick(&w, Qt::Key_F2);
        else
            w.btnSave->click();
        QCOMPARE(Row(QStringLiteral("B''1"), 1), QStringLiteral("13000.00/13000.00"));
        QCOMPARE(Row(QStringLiteral("B''1"), 2), QStringLiteral("9000.00/9500.00"));
        QCOMPARE(Env().messages->floats, QStringList{"자료가 저장되었습니다."});
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
    }

    // Saving the price it already has changes no row: the message, and the dialog stays.
    void unchangedPrice() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE qbuy.product_d SET saleprice = 12500 WHERE ocode = 1")));
        QVERIFY(Connect());
        FrmProdBuyPrice_save w;
        w.SetFormMode(QStringLiteral("B'1"));
        w.show();
        w.btnSave->click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
        QVERIFY(w.isVisible());
        QCOMPARE(Env().messages->floats.size(), 0);
    }

    // A stored price with more decimals than the price option gives the box is shown with all of
    // them, and saved untouched it is written back exactly as read (to both prices, as every save
    // of the dialog writes).
    void storedPriceShownAsStored_data() {
        QTest::addColumn<int>("decimals");  // the price option
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two decimals, none in the option") << 0 << "1234.56" << "1,234.56";
        QTest::newRow("two decimals, one in the option") << 1 << "99.95" << "99.95";
        QTest::newRow("one decimal, two in the option") << 2 << "12500.50" << "12,500.50";
        // Typed, a price below 0 is refused; left as stored, it is written back as read.
        QTest::newRow("below 0, as the rules would refuse it") << 0 << "-300.00" << "-300";
    }
    void storedPriceShownAsStored() {
        REQUIRE_SERVER();
        QFETCH(int, decimals);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QVERIFY(TestServer::Exec(
            QStringLiteral("UPDATE qbuy.product_d SET buyprice = %1 WHERE pcode = 'B''1' AND ocode = 1").arg(stored)));
        db::giPriceDec = decimals;
        QVERIFY(Connect());
        FrmProdBuyPrice_save w;
        w.SetFormMode(QStringLiteral("B'1"));
        QCOMPARE(w.htField->txtBox()->text(), shown);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_F2);
        QCOMPARE(Row(QStringLiteral("B''1"), 1), stored + QLatin1Char('/') + stored);
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // Esc closes the dialog as its close button does, from the price box too, and stores nothing.
    void escCloses() {
        REQUIRE_SERVER();
        FrmProdBuyPrice_save w;
        QVERIFY(ShowActive(w));
        w.htField->setText(QStringLiteral("13000"));
        w.htField->txtBox()->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), w.htField->txtBox());
        QTest::keyClick(w.htField->txtBox(), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(Row(QStringLiteral("B''1"), 1), QStringLiteral("12500.00/15000.00"));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // The point key in the box of a price option without decimals is refused with the beep and
    // the digits typed stay: "12." saves 12.
    void pointKeyTyped() {
        REQUIRE_SERVER();
        FrmProdBuyPrice_save w;
        QVERIFY(ShowActive(w));
        QTRY_VERIFY(w.htField->txtBox()->hasFocus());
        Env().beeps = 0;
        QTest::keyClicks(w.htField->txtBox(), QStringLiteral("12."));
        QCoreApplication::processEvents();
        QCOMPARE(w.htField->txtBox()->text(), QStringLiteral("12"));
        QCOMPARE(Env().beeps, 1);
        QVERIFY(Env().messages->boxes.isEmpty());
        QTest::keyClick(w.htField->txtBox(), Qt::Key_F2);
        QCOMPARE(Row(QStringLiteral("B''1"), 1), QStringLiteral("12.00/12.00"));
        QVERIFY(Env().messages->boxes.isEmpty());
    }

    // A write the server refuses: one box says nothing was saved, with the server's answer, and
    // the dialog stays.
    void refusedWriteOneBox() {
        REQUIRE_SERVER();
        QVERIFY(Connect());
        FrmProdBuyPrice_save w;
        w.SetFormMode(QStringLiteral("B'1"));
        w.show();
        w.htField->setText(QStringLiteral("14000"));
        db::gConn[0]->SetFaultHook([](const QString& sql) { return sql.startsWith(QLatin1String("UPDATE")) ? 1644u : 0u; });
        w.btnSave->click();
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString text = Env().messages->boxes[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("변경한 내용은 저장되지 않았습니다.\r\n\r\nError 1644")), qPrintable(text));
        QVERIFY(w.isVisible());
        QCOMPARE(Env().messages->floats.size(), 0);
    }

    // A product without a row of the login office: the message titled 확인, and the dialog is not
    // shown at all.
    void noOfficeRow() {
        REQUIRE_SERVER();
        QVERIFY(Connect());
        FrmProdBuyPrice_save w;
        w.SetFormMode(QStringLiteral("B2"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("해당 상품의 정보를 가져오지 못하였습니다."));
        QCOMPARE(Env().messages->boxes[0].title, QStringLiteral("확인"));
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QCOMPARE(Row(QStringLiteral("B2"), 2), QStringLiteral("700.00/800.00"));
    }

    // A price the columns cannot hold, or one below 0, is refused with a message before anything
    // is written; the limit is the columns' as the server defines them (the smaller of the two).
    // A price they hold goes to the statement with the digits typed, none lost to a binary number.
    void prices_data() {
        QTest::addColumn<QString>("narrow");  // a column definition made before the dialog opens
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");  // "" when saved
        QTest::addColumn<QString>("stored");
        const QString kept = QStringLiteral("12500.00/15000.00");
        QTest::newRow("24 digits") << "" << 0 << "123456789012345678901234"
                                   << "매입가는 9,999,999,999,999,999.99 까지 입력할 수 있습니다." << kept;
        QTest::newRow("17 digits") << "" << 0 << "12345678901234567"
                                   << "매입가는 9,999,999,999,999,999.99 까지 입력할 수 있습니다." << kept;
        QTest::newRow("below 0") << "" << 0 << "-300" << "매입가에 마이너스를 입력할 수 없습니다." << kept;
        QTest::newRow("more decimals than the column") << "" << 3 << "12.345"
                                                       << "매입가는 소수점 이하 2자리까지 입력할 수 있습니다." << kept;
        QTest::newRow("narrower sale price") << "saleprice DECIMAL(10,2)" << 0 << "123456789"
                                             << "매입가는 99,999,999.99 까지 입력할 수 있습니다." << kept;
        QTest::newRow("largest") << "" << 2 << "9999999999999999.99" << ""
                                 << "9999999999999999.99/9999999999999999.99";
        QTest::newRow("exact digits") << "" << 2 << "1234567890123456.78" << ""
                                      << "1234567890123456.78/1234567890123456.78";
        QTest::newRow("zero") << "" << 0 << "0" << "" << "0.00/0.00";
    }
    void prices() {
        REQUIRE_SERVER();
        QFETCH(QString, narrow);
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        if (!narrow.isEmpty())
            QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE qbuy.product_d MODIFY ") + narrow));
        db::giPriceDec = decimals;
        QVERIFY(Connect());
        FrmProdBuyPrice_save w;
        w.SetFormMode(QStringLiteral("B'1"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.htField->setText(typed);
        QTest::keyClick(&w, Qt::Key_F2);
        QCOMPARE(Row(QStringLiteral("B''1"), 1), stored);
        if (message.isEmpty()) {
            QVERIFY(Env().messages->boxes.isEmpty());
            QCOMPARE(w.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(Env().messages->boxes[0].text, message);
            QVERIFY(w.isVisible());
            QVERIFY(Env().messages->floats.isEmpty());
        }
    }

    // The columns' definition cannot be read: the price is neither checked against the sizes
    // this system assumes nor written; one box says it was not stored, and the dialog keeps the
    // typed price.
    void columnsNotRead_data() {
        QTest::addColumn<uint>("fault");
        QTest::newRow("refused") << 1142u;
        QTest::newRow("connection lost") << 2013u;
    }
    void columnsNotRead() {
        REQUIRE_SERVER();
        QFETCH(uint, fault);
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE qbuy.product_d MODIFY saleprice DECIMAL(10,2)")));
        QVERIFY(Connect());
        FrmProdBuyPrice_save w;
        w.SetFormMode(QStringLiteral("B'1"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.htField->setText(QStringLiteral("123456789"));
        db::gConn[0]->SetFaultHook([fault](const QString& sql) { return sql.startsWith(QLatin1String("SHOW COLUMNS")) ? fault : 0u; });
        QTest::keyClick(&w, Qt::Key_F2);
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Row(QStringLiteral("B''1"), 1), QStringLiteral("12500.00/15000.00"));
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString text = Env().messages->boxes[0].text;
        QVERIFY2(text.contains(QStringLiteral("저장되지 않았습니다")) && text.contains(QStringLiteral("SHOW COLUMNS")),
                 qPrintable(text));
        QVERIFY(w.isVisible());
        QCOMPARE(w.htField->Text(), QStringLiteral("123456789"));
        QVERIFY(Env().messages->floats.isEmpty());
    }

    void statements() {
        QCOMPARE(BuyPriceWriteSql(QStringLiteral("x'"), 3, PriceForStatement(QStringLiteral("1234.50"))),
                 QStringLiteral("UPDATE product_d SET buyprice = 1234.5 , saleprice = 1234.5 WHERE pcode = 'x''' AND ocode = 3"));
        QCOMPARE(BuyPriceWriteSql(QStringLiteral("a"), 1, PriceForStatement(QStringLiteral("013000"))),
                 QStringLiteral("UPDATE product_d SET buyprice = 13000 , saleprice = 13000 WHERE pcode = 'a' AND ocode = 1"));
    }
};

ORDAVO_TEST_MAIN(TestBuyPrice)
#include "tst_buyprice.moc"
