// The order form printed from the order window, signed in against the test server and printed
// through the preview into a PDF: a staff login's printout and a lens-ordering customer's, each
// read back page by page. The lines print and nothing else: no empty input row (whose amount
// reads 0), no button caption; at the print set-up's defaults every shown column fits on the
// page, long texts ending in an ellipsis. Turned to landscape in the print set-up, the page has
// room to spare, which the columns that give way take: the long name and 규격 print whole where
// no long remark shares the room with them.
#include <QRadioButton>
#include <QtTest>

#include "../grid/PrintTestKit.h"
#include "db/SessionState.h"
#include "grid/FrmSPPrint_PageSetup.h"
#include "grid/GridPrinter.h"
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
// The long line's remark.
const QString kLongRemark = QStringLiteral("오전 중 정문 경비실에 맡겨 주시고 파손에 주의하여 주세요");
// The order printout's left and right margins (points), and how far short of the right one a
// line that takes the page's room may end: its last cell's padding and a syllable the ellipsis
// left out.
constexpr double kSideMargin = 0.8 * 72;
constexpr double kMarginSlack = 20;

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

// The squeezed text a line of words prints from the word that starts with from up to the word
// after it that starts with to (to its end when to is empty).
QString Between(const QList<printkit::PdfWord>& line, const QString& from, const QString& to) {
    QString out;
    bool in = false;
    for (const printkit::PdfWord& w : line) {
        if (!in && w.text.startsWith(from)) {
            in = true;
        } else if (in && !to.isEmpty() && w.text.startsWith(to)) {
            break;
        }
        if (in) out += w.text;
    }
    return printkit::Squeezed(out);
}

// Whether printed is whole cut short with an ellipsis: a start of it, then "…".
bool Cut(const QString& printed, const QString& whole) {
    return printed.endsWith(QChar(0x2026)) && printed.size() > 1 && whole.startsWith(printed.chopped(1)) &&
           printed.chopped(1) != whole;
}

// Answers the print preview the next print opens as a user who turns the page first: the page
// set-up (설정), 가로 (landscape) and OK there, then the print button and the print dialog's. The
// set-up must open on 세로 (portrait), the order printout's default, with the orientation free.
void PrintLandscapeFromPreview() {
    QTimer::singleShot(0, [] {
        auto* pv = qobject_cast<grid::FrmSPPrint_Preview*>(QApplication::activeModalWidget());
        QVERIFY(pv);
        QTimer::singleShot(0, [] {
            auto* setup = qobject_cast<grid::FrmSPPrint_PageSetup*>(QApplication::activeModalWidget());
            QVERIFY(setup);
            QVERIFY(setup->optOrient[0]->isChecked());
            QVERIFY(setup->optOrient[1]->isEnabled());
            setup->optOrient[1]->click();
            setup->cmdOK->click();
        });
        pv->ClickButton(grid::FrmSPPrint_Preview::kSetup);
        // Back in the preview, laid out anew: print from it.
        printkit::PrintFromPreview();
    });
}

}  // namespace

class TestPrintedOrder : public QObject {
    Q_OBJECT
    printkit::RecordingPrinting* printing_ = nullptr;

    // The order kOrd of customer 000001 with two lines, the second with a long name and 규격 and
    // the remark given (lens data when lens ordering is on); then the sign-in and the order shown.
    FrmMain* ShowTestOrder(bool staff, const QString& remark = kLongRemark) {
        return testing::ShowMadeOrder(
            kOrd, staff, QStringLiteral("ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price, bigo"),
            QStringLiteral("(%1, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 10, 1250, ''), "
                           "(%1, 2, 2, 'A00003', '사무용품 ''추가'' 세트 대용량 묶음 포장 상품', "
                           "'욕실 매트 ''사각'' 대형 미끄럼 방지', 2, 32000, '%2')")
                .arg(QStringLiteral("%1"), remark),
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

    // Turned to landscape in the print set-up, the page has room the order form's columns leave
    // (they take about two thirds of its width), and the columns that give way and cut their
    // texts short take it: the long line's name and 규격, cut with an ellipsis on the portrait page,
    // print whole where they are the only texts that lack room. Where the line's long remark
    // prints too, the three lack more than the page leaves and share it: each prints more than on
    // the portrait page, still cut, and the line runs to the right margin. The set-up is stored:
    // the window's next print, the set-up left alone, is landscape as well.
    void longTextsWholeInLandscape_data() {
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("lens");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("remark");  // the long line keeps its long remark
        QTest::newRow("staff") << true << false << false << false;
        QTest::newRow("staff, both codes") << true << false << true << false;
        QTest::newRow("staff, long remark") << true << false << false << true;
        QTest::newRow("customer") << false << false << false << false;
        QTest::newRow("customer, long remark") << false << false << false << true;
        // The remark column holds the lens data, none on these lines: the remark does not print.
        QTest::newRow("customer, lens ordering") << false << true << false << true;
        QTest::newRow("customer, lens ordering, both codes") << false << true << true << true;
    }
    void longTextsWholeInLandscape() {
        QFETCH(bool, staff);
        QFETCH(bool, lens);
        QFETCH(bool, wide);
        QFETCH(bool, remark);
        if (wide) {
            QVERIFY(TestServer::Exec(QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES "
                                                    "('온주_표시상품코드', '3')")));
        }
        SetList(lists::kLensOrder, lens ? QStringLiteral("hanbit") : QString());
        if (!staff) platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"), QString());
        FrmMain* m = ShowTestOrder(staff, remark ? kLongRemark : QString());
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        const QString name = printkit::Squeezed(grid::GetCellText(d, dc::Name, 2));
        const QString norm = printkit::Squeezed(grid::GetCellText(d, dc::Norm, 2));
        QCOMPARE(name, QStringLiteral("사무용품'추가'세트대용량묶음포장상품"));
        QCOMPARE(norm, QStringLiteral("욕실매트'사각'대형미끄럼방지"));
        const bool remarkPrints = remark && !lens;
        const QString note = printkit::Squeezed(kLongRemark);

        // What the long line prints of its name, 규격 and remark on each print's pages.
        QString portraitName, portraitNorm, portraitNote;
        for (int print = 1; print <= 3; ++print) {
            // The defaults (portrait); turned to landscape in the set-up; the stored set-up.
            if (print == 2)
                PrintLandscapeFromPreview();
            else
                printkit::PrintFromPreview();
            m->btnPrint_Click();
            QCOMPARE(printing_->jobs.size(), print);
            const QString pdf = printing_->jobs.last().pdf;
            if (qEnvironmentVariableIsSet("ORDAVO_KEEP_PDF"))
                QFile::copy(pdf, qEnvironmentVariable("ORDAVO_KEEP_PDF") +
                                     QStringLiteral("/%1 %2.pdf").arg(QTest::currentDataTag()).arg(print));
            const bool landscape = print > 1;
            QCOMPARE(printing_->jobs.last().job.orientation, int(landscape ? grid::kPrintLandscape : grid::kPrintPortrait));
            // One A4 page, wider than high in landscape.
            QCOMPARE(printkit::PdfPages(pdf), 1);
            const QString size = printkit::PdfInfo(pdf).value(QStringLiteral("Page size"));
            QVERIFY2(size.startsWith(landscape ? QStringLiteral("842 x 595") : QStringLiteral("595 x 842")), qPrintable(size));
            const printkit::PdfDoc doc = printkit::PdfBoxes(pdf);
            QCOMPARE(doc.pages.size(), 1);
            for (int page = 1; page <= doc.pages.size(); ++page) {
                const QStringList pageWords = Words(doc, page);
                const QString words = printkit::PdfWords(pdf, page);
                for (const printkit::PdfWord& w : doc.words)
                    if (w.page == page) QVERIFY2(doc.InsideMargins(w, 0, 0), qPrintable(w.text));
                // Every shown column's heading and the short line, whole.
                for (int c = 1; c <= kDetailCols; ++c) {
                    if (d->Model()->ColHidden(c)) continue;
                    const QString heading = printkit::Squeezed(d->Model()->Text(c, 0));
                    QVERIFY2(words.contains(heading), qPrintable(heading + QStringLiteral(" / ") + words));
                }
                QVERIFY2(words.contains(QStringLiteral("가나다볼펜")), qPrintable(words));
                QVERIFY2(!pageWords.contains(QStringLiteral("3")), qPrintable(pageWords.join(' ')));
                QVERIFY2(!words.contains(QStringLiteral("렌즈주문")), qPrintable(words));
                // The long line: its words side by side, none drawn over the next (a text clipped
                // at its cell's edge would run on under the next cell).
                const QList<printkit::PdfWord> first = doc.Find(QStringLiteral("사무용품"));
                QCOMPARE(first.size(), 1);
                QCOMPARE(first[0].page, page);
                const QList<printkit::PdfWord> line = doc.LineOf(first[0]);
                QString texts;
                for (qsizetype i = 0; i < line.size(); ++i) {
                    texts += line[i].text + QLatin1Char(' ');
                    if (i > 0) QVERIFY2(line[i - 1].box.right() <= line[i].box.left() + 0.5, qPrintable(texts));
                }
                const QString printedName = Between(line, QStringLiteral("사무용품"), QStringLiteral("욕실"));
                const QString printedNorm = Between(line, QStringLiteral("욕실"), QStringLiteral("2"));
                const QString printedNote = remarkPrints ? Between(line, QStringLiteral("오전"), QString()) : QString();
                if (!landscape) {
                    // The portrait page: cut, as printout checks.
                    QVERIFY2(Cut(printedName, name), qPrintable(texts));
                    QVERIFY2(Cut(printedNorm, norm), qPrintable(texts));
                    if (remarkPrints) QVERIFY2(Cut(printedNote, note), qPrintable(texts));
                    portraitName = printedName;
                    portraitNorm = printedNorm;
                    portraitNote = printedNote;
                } else if (!remarkPrints) {
                    // Whole.
                    QVERIFY2(printedName == name, qPrintable(texts));
                    QVERIFY2(printedNorm == norm, qPrintable(texts));
                    QVERIFY2(!words.contains(QStringLiteral("…")), qPrintable(words));
                } else {
                    // Shared: more of each than on the portrait page, the line to the right margin.
                    QVERIFY2(Cut(printedName, name) && printedName.size() > portraitName.size(),
                             qPrintable(portraitName + QStringLiteral(" / ") + texts));
                    QVERIFY2(Cut(printedNorm, norm) && printedNorm.size() > portraitNorm.size(),
                             qPrintable(portraitNorm + QStringLiteral(" / ") + texts));
                    QVERIFY2(Cut(printedNote, note) && printedNote.size() > portraitNote.size(),
                             qPrintable(portraitNote + QStringLiteral(" / ") + texts));
                    const double right = doc.pages[page - 1].width() - kSideMargin;
                    QVERIFY2(line.last().box.right() > right - kMarginSlack,
                             qPrintable(QString::number(line.last().box.right()) + QStringLiteral(" / ") + texts));
                }
            }
        }
    }
};

ORDAVO_TEST_MAIN(TestPrintedOrder)
#include "tst_printedorder.moc"
