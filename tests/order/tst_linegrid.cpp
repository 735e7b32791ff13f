// The order window's line grid and boxes as the user handles them, offscreen against the test
// server: clicks on the grid's headings widen it and leave its rows in place, so typed, changed and
// deleted lines reach the stored order; a staff price stays within what the cells show; a pasted
// text longer than its column is cut to what the column holds, with a word, before it is stored.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPointer>

#include "controls/FindBoxFinders.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "platform/Messages.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "shell/AppWindows.h"
#include "shell/SSPanel.h"
#include "support/TestSupport.h"
#include "LineEntryKit.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9312;

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

// "seq:pcode|qty|price" of the stored lines, by line number.
QStringList StoredLines() {
    return TestServer::Scalar(QStringLiteral(
                                  "SELECT GROUP_CONCAT(CONCAT(seq, ':', pcode, '|', CAST(ordqnt AS DOUBLE), '|', "
                                  "CAST(price AS DOUBLE)) ORDER BY seq SEPARATOR ',') FROM tallyn_hanbit.ordbook_d "
                                  "WHERE ordno = %1")
                                  .arg(kOrd))
        .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// The lines of the window in the same form, row by row, without the input row.
QStringList ShownLines(grid::SpreadGrid* d) {
    QStringList l;
    for (int r = 1; r < d->MaxRows(); ++r)
        l << Cell(d, dc::Seq, r) + QLatin1Char(':') + Cell(d, dc::PCode, r) + QLatin1Char('|') + Cell(d, dc::Qty, r) +
                 QLatin1Char('|') + Cell(d, dc::Price, r);
    return l;
}

// A real mouse click on the heading of a column.
void ClickHeading(grid::SpreadGrid* d, int col) {
    QHeaderView* h = d->horizontalHeader();
    const QPoint at(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    d->FlushEvents();
    QApplication::processEvents();
}

}  // namespace

class TestLineGrid : public QObject {
    Q_OBJECT

    // The order kOrd of customer 000001 with three lines; then the sign-in (the customer's own, or
    // a staff user's who chooses the customer) and the order shown.
    FrmMain* ShowTestOrder(bool staff = false) {
        return testing::ShowMadeOrder(kOrd, staff,
                                      QStringLiteral("ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price"),
                                      QStringLiteral("(%1, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 10, 1250), "
                                                     "(%1, 2, 2, 'A00003', '무농약 쌀', '10kg', 2, 32000), "
                                                     "(%1, 3, 3, 'A00002', 'O''Neil 노트', 'A4 ''줄''', 5, 800)"),
                                      4);
    }

    void Drop() {
        testing::DeleteOrder(kOrd);
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = '전표비고길이'"));
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        selection::RegisterFrmProdSel();
        selection::InstallFindBoxFinders();
    }
    void cleanupTestCase() { controls::SetFindBoxFinders(nullptr); }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        Drop();
    }
    void cleanup() {
        testing::CloseAllWindows();
        db::gbStaffLogin = false;
        if (TestServer::Promised()) Drop();
    }

    // Two clicks on the product heading widen the grid and give its width back; the rows stay in
    // their order with the input row last. A product typed into the input row, another product on
    // the last line and a deleted first line are stored as the window shows them, and the order
    // total is the same as after loading the order afresh.
    void headingClickKeepsRows() {
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        const QStringList loaded = ShownLines(d);
        QCOMPARE(loaded, StoredLines());
        const QString total = m->pnlTot(0)->Caption();
        const int width = d->width();

        ClickHeading(d, dc::Name);
        QVERIFY(m->m_gridExpanded);
        QVERIFY(d->width() > width);
        ClickHeading(d, dc::Name);
        QVERIFY(!m->m_gridExpanded);
        QCOMPARE(d->width(), width);
        QCOMPARE(ShownLines(d), loaded);
        QCOMPARE(Cell(d, dc::Name, d->MaxRows()), QString());
        QCOMPARE(m->pnlTot(0)->Caption(), total);

        testing::TypeProduct(m, QStringLiteral("무농"));  // a new line
        testing::TypeProduct(m, QStringLiteral("우유"), 4);  // the last line gets another product
        m->activateWindow();
        d->setFocus(Qt::OtherFocusReason);
        d->SetActiveCell(dc::Name, 1);
        d->FlushEvents();
        Env().messages->answers = {platform::vbYes};
        QTest::keyClick(d->IsEditing() ? d->Editor() : static_cast<QWidget*>(d), Qt::Key_F4);
        d->FlushEvents();
        QApplication::processEvents();
        QCOMPARE(Env().messages->boxes.size(), 1);  // the delete question only

        const QStringList stored = StoredLines();
        QCOMPARE(stored, (QStringList{QStringLiteral("2:A00003|2|32000"), QStringLiteral("3:A00002|5|800"),
                                      QStringLiteral("4:A00005|1|2400")}));
        QCOMPARE(ShownLines(d), stored);
        const QString shownTotal = m->pnlTot(0)->Caption();
        const QString shownCredit = m->pnlTot(1)->Caption();
        m->ShowOrder(kOrd);
        QCOMPARE(ShownLines(d), stored);
        QCOMPARE(m->pnlTot(0)->Caption(), shownTotal);
        QCOMPARE(m->pnlTot(1)->Caption(), shownCredit);
    }

    // A staff user's unit price is kept to the range the number cells show, which the stored
    // column (DECIMAL(18,4)) holds: a larger figure either way is refused like a quantity beyond
    // its limit, and the line keeps its stored price.
    void staffPriceRange_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");  // the shown figure; empty when the price is taken
        QTest::newRow("largest shown") << "999999999999" << QString();
        QTest::newRow("one more") << "1000000000000" << "1,000,000,000,000";
        QTest::newRow("still storable") << "99999999999999" << "99,999,999,999,999";
        QTest::newRow("negative") << "-1000000000000" << "-1,000,000,000,000";
    }
    void staffPriceRange() {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        FrmMain* m = ShowTestOrder(true);
        QVERIFY(m);
        QVERIFY(db::gbStaffLogin);
        grid::SpreadGrid* d = m->spDetail();
        Env().messages->answers = {platform::vbNo};  // no special price
        testing::TypeCell(m, dc::Price, 1, typed);
        QStringList texts;
        for (const testing::Box& b : Env().messages->boxes) texts << b.text;
        const QString stored = TestServer::Scalar(
            QStringLiteral("SELECT CAST(price AS DOUBLE) FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = 1").arg(kOrd));
        if (refusal.isEmpty()) {
            QCOMPARE(texts.size(), 1);  // the special-price question
            QCOMPARE(stored, typed);
            QCOMPARE(Cell(d, dc::Price, 1), typed);
        } else {
            QCOMPARE(texts, QStringList{QStringLiteral("입력한 단가가 너무 큽니다.\r\n\r\n입력단가: ") + refusal +
                                        QStringLiteral("\r\n한계단가: 999,999,999,999")});
            QCOMPARE(stored, QStringLiteral("1250"));
            QCOMPARE(Cell(d, dc::Price, 1), QStringLiteral("1250"));
            QCOMPARE(Cell(d, dc::Amount, 1), QStringLiteral("12500"));
        }
    }

    // A 5,000-character text pasted into the order memo (bigo VARCHAR(200)) or a line's remark
    // (bigo VARCHAR(255), or the shorter length the option asks for) keeps its first characters up
    // to that length, in the box as in the stored row, and a message says where it was cut.
    void longTextPasted_data() {
        QTest::addColumn<bool>("memo");
        QTest::addColumn<QString>("remarkOption");  // 전표비고길이; empty: the default 100
        QTest::addColumn<int>("kept");
        QTest::newRow("order memo") << true << QString() << 200;
        QTest::newRow("remark, default length") << false << QString() << 100;
        QTest::newRow("remark, option beyond the column") << false << QStringLiteral("300") << 255;
    }
    void longTextPasted() {
        QFETCH(bool, memo);
        QFETCH(QString, remarkOption);
        QFETCH(int, kept);
        if (!remarkOption.isEmpty())
            QVERIFY(TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.options (optname, optvalue) "
                                                    "VALUES ('전표비고길이', '%1')").arg(remarkOption)));
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        QString text;
        while (text.size() < 5000) text += QStringLiteral("가나'다 ABC %1 ").arg(text.size());
        text.truncate(5000);
        QApplication::clipboard()->setText(text);
        const QString notice =
            QStringLiteral("입력할 수 있는 글자 수(%1자)를 넘어 %1자까지만 입력되었습니다.").arg(kept);
        QString stored;
        if (memo) {
            controls::YQText* box = m->htField(5);
            QTest::mouseClick(box->txtBox(), Qt::LeftButton);
            QVERIFY(box->txtBox()->hasFocus());
            QTest::keyClick(box->txtBox(), Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
            QCOMPARE(box->Text(), text.left(kept));
            d->setFocus(Qt::TabFocusReason);  // leaving the memo writes it
            stored = TestServer::Scalar(
                QStringLiteral("SELECT bigo FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd));
        } else {
            d->setFocus(Qt::OtherFocusReason);
            d->SetActiveCell(dc::Remark, 2);
            d->FlushEvents();
            QVERIFY(d->IsEditing());
            QTest::keyClick(d->Editor(), Qt::Key_V, Qt::ControlModifier);
            QApplication::processEvents();
            QCOMPARE(qobject_cast<QLineEdit*>(d->Editor())->text(), text.left(kept));
            QTest::keyClick(d->Editor(), Qt::Key_Return);
            d->FlushEvents();
            QApplication::processEvents();
            QCOMPARE(Cell(d, dc::Remark, 2), text.left(kept));
            stored = TestServer::Scalar(
                QStringLiteral("SELECT bigo FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 AND seq = 2").arg(kOrd));
        }
        QStringList texts;
        for (const testing::Box& b : Env().messages->boxes) texts << b.text;
        QCOMPARE(texts, QStringList{notice});
        QCOMPARE(stored, text.left(kept));
    }
};

ORDAVO_TEST_MAIN(TestLineGrid)
#include "tst_linegrid.moc"
