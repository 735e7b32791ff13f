// The order form's title and header line: which parts appear, who sees the total, and how a
// long memo gives way so that the header fits its printed line; the printed order form read back,
// also with a column widened on the desktop (RealDesktop: the program runs on an X server with a
// window manager).
#include <QHeaderView>
#include <QPdfWriter>
#include <QtTest>

#include "db/SessionState.h"
#include "grid/GridPrinter.h"
#include "grid/PrintTestKit.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "order/OrderGrids.h"
#include "order/OrderPrint.h"
#include "support/RealDesktop.h"
#include "support/TestSupport.h"

using namespace order;
namespace desk = testsupport::desk;

class TestOrderPrint : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        grid::gsPrintAppName = QStringLiteral("주문");
        db::gsOfficeName = QStringLiteral("한빛상사 본점");
    }

    void header_data() {
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("staffLoginAllowed");
        QTest::addColumn<bool>("staffLogin");
        QTest::addColumn<int>("amtHide");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date and total only")
            << "" << "" << false << false << 0 << "(주문일:2026-12-14,합계금액:38,380)";
        QTest::newRow("delivery and memo")
            << "2026-12-16" << "O'Neil 앞" << false << false << 0
            << "(주문일:2026-12-14,납품일:2026-12-16,O'Neil 앞,합계금액:38,380)";
        QTest::newRow("amounts hidden") << "" << "" << false << false << 1 << "(주문일:2026-12-14)";
        QTest::newRow("customer of a staff-login subscriber")
            << "" << "메모" << true << false << 0 << "(주문일:2026-12-14,메모)";
        QTest::newRow("staff login") << "" << "" << true << true << 0
                                     << "(주문일:2026-12-14,합계금액:38,380)";
        QTest::newRow("staff login, amounts hidden")
            << "" << "" << true << true << 1 << "(주문일:2026-12-14)";
    }
    void header() {
        QFETCH(QString, delivery);
        QFETCH(QString, memo);
        QFETCH(bool, staffLoginAllowed);
        QFETCH(bool, staffLogin);
        QFETCH(int, amtHide);
        QFETCH(QString, expected);
        const bool show = OrderPrintShowsAmount(staffLoginAllowed, staffLogin, amtHide);
        QCOMPARE(OrderPrintHeader(QStringLiteral("2026-12-14"), delivery, memo,
                                  QStringLiteral("38,380"), show),
                 expected);
    }

    // The header fitted to a room of 40 characters (each character 1 wide): the memo gives way
    // first, shortened to end in an ellipsis or left out; dates and total stay whole.
    void fitted_data() {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<double>("room");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fits") << "오전 배송" << true << 50.0 << "(주문일:2026-12-14,납품일:2026-12-16,오전 배송,합계금액:38,380)";
        QTest::newRow("memo shortened")
            << "오전 중 정문 경비실에 맡겨 주세요" << true << 52.0
            << "(주문일:2026-12-14,납품일:2026-12-16,오전 중 정문…,합계금액:38,380)";
        QTest::newRow("memo shortened, no amount")
            << "오전 중 정문 경비실에 맡겨 주세요" << false << 40.0 << "(주문일:2026-12-14,납품일:2026-12-16,오전 중 정문…)";
        QTest::newRow("no room for the memo")
            << "오전 중 정문 경비실에 맡겨 주세요" << true << 45.0 << "(주문일:2026-12-14,납품일:2026-12-16,합계금액:38,380)";
    }
    void fitted() {
        QFETCH(QString, memo);
        QFETCH(bool, amount);
        QFETCH(double, room);
        QFETCH(QString, expected);
        const auto chars = [](const QString& t) { return double(t.size()); };
        const QString head = OrderPrintHeader(QStringLiteral("2026-12-14"), QStringLiteral("2026-12-16"), memo,
                                              QStringLiteral("38,380"), amount, room, chars);
        QCOMPARE(head, expected);
        QVERIFY(chars(head) <= room);
    }

    // The printed order form with a memo of about 70 characters: the header line stays on the
    // paper within its margins, clear of the office name on its left, and carries both dates
    // and the total; the empty entry row under the lines is not printed.
    void printedHeaderAndLines() {
        const QString memo = QStringLiteral("오전 10시 이전 도착 요망, 정문 경비실에 맡기지 말고 3층 자재과 김대리에게 직접 전달, "
                                            "파손 주의 및 냉장 보관");
        QVERIFY(memo.size() >= 65);
        const QString head = OrderPrintHeader(QStringLiteral("2026-12-14"), QStringLiteral("2026-12-16"), memo,
                                              QStringLiteral("1,238,380"), true);
        grid::SpreadGrid sp;
        sp.setMaxCols(3);
        sp.setMaxRows(4);  // three lines and the entry row
        sp.SetText(1, 0, QStringLiteral("상품명"));
        sp.SetText(2, 0, QStringLiteral("수량"));
        sp.SetText(3, 0, QStringLiteral("금액"));
        for (int c = 2; c <= 3; ++c) grid::SetNumberCell(&sp, c, 0);
        for (int r = 1; r <= 3; ++r) {
            sp.SetText(1, r, QStringLiteral("볼펜세트%1").arg(r));
            sp.SetText(2, r, r * 10);
            sp.SetText(3, r, r * 10000);
        }
        grid::gsPrintSection = QStringLiteral("FrmMain");
        grid::giPrintScaling = 1;
        grid::ApplyPrintSettings(&sp, OrderPrintTitle(1), db::gsOfficeName, head, 1, 0.8, 0.8, 0.5, 0.5, true,
                                 QString(), 16, true, true);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(300);
            const grid::GridPrinter gp(&sp);
            QVERIFY(gp.Print(&writer, 1, gp.PageCount()));
        }
        const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
        QCOMPARE(doc.pages.size(), 1);
        const QList<printkit::PdfWord> office = doc.Find(QStringLiteral("한빛상사"));
        QCOMPARE(office.size(), 1);
        const QList<printkit::PdfWord> line = doc.LineOf(office[0]);
        QString text;
        for (const printkit::PdfWord& w : line) {
            text += w.text;
            QVERIFY2(doc.InsideMargins(w, 57.6, 57.6), qPrintable(w.text));
            if (w.text != office[0].text && w.text != QStringLiteral("본점"))
                QVERIFY2(w.box.left() > office[0].box.right(), qPrintable(w.text));
        }
        QVERIFY2(text.contains(QStringLiteral("(주문일:2026-12-14,납품일:2026-12-16,오전10시")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("…,합계금액:1,238,380)")), qPrintable(text));
        // Lines 1 to 3 are numbered; no fourth line.
        const QString words = printkit::PdfWords(pdf);
        QVERIFY2(words.contains(QStringLiteral("3볼펜세트330")), qPrintable(words));
        for (const printkit::PdfWord& w : doc.words) QVERIFY2(w.text != QStringLiteral("4"), qPrintable(words));
    }

    // The line grid as the window designs it, shown on a desktop with a window manager, with a
    // column widened past the page by dragging its heading's edge: the columns that give way give
    // up first the room their texts leave, so no text is cut where another of them has room
    // ("0.5mm 흑색" whole beside a name that leaves most of its cell empty), and the lines print
    // across one page. Read page by page.
    void narrowedColumnsKeepTexts_data() {
        QTest::addColumn<int>("widened");
        QTest::newRow("product name") << int(dc::Name);
        QTest::newRow("remark") << int(dc::Remark);
    }
    void narrowedColumnsKeepTexts() {
        QFETCH(int, widened);
        QVERIFY2(desk::Available(), "the program runs on an X server");
        grid::SpreadGrid sp;
        DesignDetailGrid(&sp, GridDesignInputs{});
        sp.setMaxRows(71);  // seventy lines and the entry row: the lines run over two pages
        for (int r = 1; r <= 70; ++r) {
            sp.SetText(dc::PCode2, r, QStringLiteral("K-%1").arg(r));
            sp.SetText(dc::Name, r, QStringLiteral("볼펜%1").arg(r));
            sp.SetText(dc::Norm, r, QStringLiteral("0.5mm 흑색"));
            sp.SetText(dc::Qty, r, r);
            sp.SetText(dc::Price, r, 1200);
            sp.SetText(dc::Remark, r, QStringLiteral("오전 배송"));
        }
        sp.resize(1500, 500);
        QVERIFY(desk::Activate(&sp));
        QHeaderView* heading = sp.horizontalHeader();
        const int section = widened - 1, before = sp.columnWidth(section);
        const QPoint edge = heading->mapToGlobal(
            QPoint(heading->sectionViewportPosition(section) + heading->sectionSize(section) - 1, heading->height() / 2));
        const auto at = [](const QPoint& p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
        QVERIFY(desk::Xdo(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(edge)));
        QVERIFY(desk::Xdo({QStringLiteral("mousedown"), QStringLiteral("1")}));
        QVERIFY(desk::Xdo(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + at(edge + QPoint(600, 0))));
        QVERIFY(desk::Xdo({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_VERIFY(sp.columnWidth(section) > before + 500);
        grid::PrintSettings(&sp).narrowCols = OrderPrintNarrowColumns();
        grid::gsPrintSection = QStringLiteral("FrmMain");
        grid::giPrintScaling = 1;
        grid::ApplyPrintSettings(&sp, OrderPrintTitle(1), db::gsOfficeName, QStringLiteral("(주문일:2026-12-14)"), 1,
                                 0.8, 0.8, 0.5, 0.5, true, QString(), 16, true, true);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("order.pdf"));
        int pages = 0;
        {
            QPdfWriter writer(pdf);
            writer.setResolution(300);
            const grid::GridPrinter gp(&sp);
            pages = gp.PageCount();
            QVERIFY(gp.Print(&writer, 1, pages));
        }
        QCOMPARE(pages, 2);
        QCOMPARE(printkit::PdfPages(pdf), 2);
        int lines = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString words = printkit::PdfWords(pdf, page);
            QVERIFY2(!words.contains(QStringLiteral("…")), qPrintable(words));
            lines += int(words.count(QStringLiteral("0.5mm흑색")));
            for (const QString& whole : {QStringLiteral("상품명"), QStringLiteral("규격"), QStringLiteral("비고"),
                                         QStringLiteral("오전배송"), QStringLiteral("1,200")})
                QVERIFY2(words.contains(whole), qPrintable(words));
        }
        QCOMPARE(lines, 70);
    }

    // Only the supplier view (part 0) prints as a received order; every other part is a
    // purchase order, the customer's view.
    void title_data() {
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("title");
        QTest::newRow("supplier view") << 0 << "주문서(수주)";
        QTest::newRow("customer view") << 1 << "주문서(발주)";
        QTest::newRow("other part") << 2 << "주문서(발주)";
        QTest::newRow("negative part") << -1 << "주문서(발주)";
    }
    void title() {
        QFETCH(int, part);
        QFETCH(QString, title);
        QCOMPARE(OrderPrintTitle(part), title);
    }
};

ORDAVO_TEST_MAIN(TestOrderPrint)
#include "tst_orderprint.moc"
