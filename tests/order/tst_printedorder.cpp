// The order form printed from the order window, signed in against the test server and printed
// through the preview into a PDF: a staff login's printout and a lens-ordering customer's, each
// read back page by page. The lines print and nothing else: no empty input row (whose amount
// reads 0), no button caption; at the print set-up's defaults every shown column fits on the
// page, long texts ending in an ellipsis.
#include <QtTest>

#include "../grid/PrintTestKit.h"
#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/SubscriberLists.h"
#include "controls/ucFindBox.h"
#include "platform/Config.h"
#include "shell/AppWindows.h"
#include "support/TestSupport.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9472;

void SetList(const char* key, const QString& ids) {
    platform::SetConfigValue(QStringLiteral("subscribers"), QString::fromLatin1(key), ids);
}

// Every word the PDF draws on a page, in reading order.
QStringList Words(const printkit::PdfDoc& doc, int page) {
    QStringList out;
    for (const printkit::PdfWord& w : doc.words)
        if (w.page == page) out << w.text;
    return out;
}

}  // namespace

class TestPrintedOrder : public QObject {
    Q_OBJECT
    printkit::RecordingPrinting* printing_ = nullptr;

    // The order kOrd of customer 000001 with two lines, the second with a long name and remark
    // (lens data when lens ordering is on); then the sign-in and the order shown.
    FrmMain* ShowTestOrder(bool staff) {
        return testing::ShowMadeOrder(
            kOrd, staff, QStringLiteral("ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price, bigo"),
            QStringLiteral("(%1, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 10, 1250, ''), "
                           "(%1, 2, 2, 'A00003', '사무용품 ''추가'' 세트 대용량 묶음 포장 상품', "
                           "'욕실 매트 ''사각'' 대형 미끄럼 방지', 2, 32000, "
                           "'오전 중 정문 경비실에 맡겨 주시고 파손에 주의하여 주세요')"),
            3);
    }

    void Drop() {
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrd));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = '온주_표시상품코드'"));
    }

  private slots:
    void initTestCase() { shell::SetMainWindowFactory([] { return new FrmMain; }); }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        auto p = std::make_unique<printkit::RecordingPrinting>();
        printing_ = p.get();
        grid::SetPrintService(std::move(p));
        Drop();
    }
    void cleanup() {
        testing::CloseAllWindows();
        grid::SetPrintService(nullptr);
        db::gbStaffLogin = false;
        SetList(lists::kLensOrder, QString());
        if (TestServer::Promised()) Drop();
    }

    void printout_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("lens");
        QTest::addColumn<bool>("wide");  // the product code shown beside the management code
        QTest::newRow("staff") << true << false << false;
        QTest::newRow("staff, both codes") << true << false << true;
        QTest::newRow("customer") << false << false << false;
        QTest::newRow("customer, lens ordering") << false << true << false;
        QTest::newRow("customer, lens ordering, both codes") << false << true << true;
    }
    void printout() {
        QFETCH(bool, staff);
        QFETCH(bool, lens);
        QFETCH(bool, wide);
        if (wide) {
            QVERIFY(TestServer::Exec(QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES "
                                                    "('온주_표시상품코드', '3')")));
        }
        SetList(lists::kLensOrder, lens ? QStringLiteral("hanbit") : QString());
        // A customer of a subscriber without staff logins sees the amounts.
        if (!staff) platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"), QString());
        FrmMain* m = ShowTestOrder(staff);
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        // The window shows the input row under the lines, its amount 0, and the lens buttons.
        QCOMPARE(grid::GetCellText(d, dc::Name, 3), QString());
        if (!lens) QCOMPARE(d->Model()->DisplayText(dc::Amount, 3), QStringLiteral("0"));
        if (lens) QVERIFY(d->Model()->DisplayText(dc::Remark, 3).startsWith(QStringLiteral("렌즈주문")));

        printkit::PrintFromPreview();
        m->btnPrint_Click();
        QCOMPARE(printing_->jobs.size(), 1);
        const QString pdf = printing_->jobs[0].pdf;
        if (qEnvironmentVariableIsSet("ORDAVO_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("ORDAVO_KEEP_PDF") + QStringLiteral("/%1.pdf").arg(QTest::currentDataTag()));
        // One page with every shown column, its heading printed whole.
        QCOMPARE(printkit::PdfPages(pdf), 1);
        const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
        const QString words = printkit::PdfWords(pdf);
        for (int c = 1; c <= kDetailCols; ++c) {
            if (d->Model()->ColHidden(c)) continue;
            const QString heading = printkit::Squeezed(d->Model()->Text(c, 0));
            QVERIFY2(words.contains(heading), qPrintable(heading + QStringLiteral(" / ") + words));
        }
        for (const printkit::PdfWord& w : doc.words) QVERIFY2(doc.InsideMargins(w, 0, 0), qPrintable(w.text));
        // The two lines and nothing under them: no third row number, no amount of 0, no caption.
        const QStringList page = Words(doc, 1);
        QVERIFY2(page.contains(QStringLiteral("2")), qPrintable(page.join(' ')));
        QVERIFY2(!page.contains(QStringLiteral("3")), qPrintable(page.join(' ')));
        QVERIFY2(!page.contains(QStringLiteral("0")), qPrintable(page.join(' ')));
        QVERIFY2(!words.contains(QStringLiteral("렌즈주문")), qPrintable(words));
        QVERIFY2(words.contains(QStringLiteral("가나다볼펜")), qPrintable(words));
        // The long name is cut with a mark where its column ends.
        QVERIFY2(words.contains(QStringLiteral("사무용품")), qPrintable(words));
        QVERIFY2(!words.contains(QStringLiteral("포장상품")), qPrintable(words));
        QVERIFY2(words.contains(QStringLiteral("…")), qPrintable(words));
        if (!lens) QVERIFY2(words.contains(QStringLiteral("오전중")), qPrintable(words));
        // Amounts print whole where amounts are shown.
        if (!d->Model()->ColHidden(dc::Amount)) QVERIFY2(words.contains(QStringLiteral("64,000")), qPrintable(words));
    }
};

ORDAVO_TEST_MAIN(TestPrintedOrder)
#include "tst_printedorder.moc"
