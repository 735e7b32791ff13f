// The report windows' shared frame: function keys, minimum size, placement on the order entry
// window, the layout file written only after a change, and column widths saved as they change.
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include "controls/YQCombo.h"
#include "controls/YQTerm.h"
#include "grid/SheetModel.h"
#include "grid/SpreadDelegate.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "platform/IniFile.h"
#include "platform/Twips.h"
#include "reports/ReportWindow.h"
#include "support/TestSupport.h"

namespace {

class TestReport : public reports::ReportWindow {
  public:
    explicit TestReport(bool printable = true) : ReportWindow(QStringLiteral("FrmRPT_test")) {
        PlaceOnMainWindow(15300, 9195);
        filter = new QLineEdit(this);
        AddFilter(filter, QStringLiteral("기간:"));
        // The kinds of filter the reports put on their panels.
        dateType = new QComboBox(this);
        dateType->addItems({QStringLiteral("주문일"), QStringLiteral("납품일")});
        AddFilter(dateType);
        term = new controls::YQTerm(this);
        AddFilter(term);
        codes = new controls::YQCombo(this);
        codes->AddItem(QStringLiteral("전체"), -1, QString());
        codes->AddItem(QStringLiteral("문구"), -1, QStringLiteral("01"));
        AddFilter(codes);
        spList->setMaxCols(4);
        spList->setMaxRows(3);
        SetPrintable(printable);
        FinishLoad();
    }
    QLineEdit* filter;
    QComboBox* dateType;
    controls::YQTerm* term;
    controls::YQCombo* codes;
    int queries = 0, prints = 0, exports = 0;

  protected:
    void QueryReport() override { ++queries; }
    void PrintReport() override { ++prints; }
    void ExportReport() override { ++exports; }
    QWidget* FirstFilter() override { return filter; }
};

// A report whose list is far wider than any screen.
class TestWideReport : public reports::ReportWindow {
  public:
    TestWideReport() : ReportWindow(QStringLiteral("FrmRPT_wide")) {
        PlaceOnMainWindow(15300, 9195);
        spList->setMaxCols(8);
        spList->setMaxRows(3);
        for (int c = 1; c <= 8; ++c) spList->SetColWidth(c, 40);
        FinishLoad();
    }
};

QString IniValue(const QString& section, const QString& key) {
    return platform::IniDocument::Read(grid::FormIniPath(QStringLiteral("FrmRPT_test"))).Value(section, key);
}

// Esc as the keyboard sends it: to the window that has the keyboard focus.
void PressEsc() {
    QWindow* w = QGuiApplication::focusWindow();
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key_Escape);
}

void ShowActive(QWidget* w) {
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

}  // namespace

class TestReportWindow : public QObject {
    Q_OBJECT
  private slots:
    void init() { testing::ResetEnvironment(); }
    void functionKeys_data();
    void functionKeys();
    void minimumSize();
    void centredOnOrderWindow();
    void openingRect_data();
    void openingRect();
    void listWiderThanScreen();
    void layoutSavedOnlyAfterChange();
    void columnWidthsSaved();
    void reopenReplacesWindow();
    void escCloses_data();
    void escCloses();
    void fitShowsEveryCellWhole();
    void fitMeasuresNumbersAsShown_data();
    void fitMeasuresNumbersAsShown();
};

void TestReportWindow::functionKeys_data() {
    QTest::addColumn<bool>("printable");
    QTest::newRow("printable") << true;
    QTest::newRow("neither printed nor exported") << false;
}

void TestReportWindow::functionKeys() {
    QFETCH(bool, printable);
    TestReport w(printable);
    ShowActive(&w);
    w.List()->setFocus();
    QTest::keyClick(&w, Qt::Key_F5);
    QTest::keyClick(&w, Qt::Key_F7);
    QTest::keyClick(&w, Qt::Key_F8);
    QCOMPARE(w.queries, 1);
    QCOMPARE(w.prints, printable ? 1 : 0);
    QCOMPARE(w.exports, printable ? 1 : 0);
    QTest::keyClick(&w, Qt::Key_F3);
    QCOMPARE(QApplication::focusWidget(), w.filter);
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("btnPrint"))->isVisible(), printable);
    QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("btnExcel"))->isVisible(), printable);
    w.findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
    QCOMPARE(w.queries, 2);
}

void TestReportWindow::minimumSize() {
    TestReport w;
    w.show();
    // The filter panel is as high as its buttons need.
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("pnlTop"))->height() >=
            w.findChild<QPushButton*>(QStringLiteral("btnQuery"))->sizeHint().height());
    w.resize(20, 20);
    QVERIFY(w.width() >= platform::TwipsToPixelsX(4635));
    QVERIFY(w.height() >= platform::TwipsToPixelsY(5000));
}

void TestReportWindow::centredOnOrderWindow() {
    QWidget main;
    main.setObjectName(QStringLiteral("FrmMain"));
    main.resize(1500, 700);
    main.show();
    TestReport w;
    QCOMPARE(w.width(), platform::TwipsToPixelsX(15300));
    QCOMPARE(w.height(), platform::TwipsToPixelsY(9195));
    QCOMPARE(w.pos(), QPoint((1500 - w.width()) / 2, 0));
}

// The default place and size: the design size widened to the list where the screen has room, no
// larger than the screen but as wide as the controls need, centred on the order entry window and
// kept on the screen.
void TestReportWindow::openingRect_data() {
    QTest::addColumn<int>("listWidth");
    QTest::addColumn<int>("leastWidth");
    QTest::addColumn<int>("centreWidth");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    const QRect wide(0, 0, 1600, 870), narrow(0, 0, 800, 570);
    QTest::newRow("list within the design") << 800 << 600 << 1500 << wide << QRect(240, 0, 1020, 613);
    QTest::newRow("list wider, the screen has room") << 1400 << 600 << 1500 << wide << QRect(50, 0, 1400, 613);
    QTest::newRow("list wider than the order window") << 1400 << 600 << 1018 << wide << QRect(0, 0, 1400, 613);
    QTest::newRow("list wider than the screen") << 2400 << 600 << 1500 << wide << QRect(0, 0, 1600, 613);
    QTest::newRow("narrow screen") << 900 << 600 << 800 << narrow << QRect(0, 0, 800, 570);
    QTest::newRow("controls wider than the screen") << 900 << 850 << 800 << narrow << QRect(0, 0, 850, 570);
    QTest::newRow("screen beside another, under a top bar")
        << 1300 << 600 << 1018 << QRect(1600, 30, 1024, 738) << QRect(1600, 30, 1024, 613);
    QTest::newRow("no screen") << 1400 << 600 << 1000 << QRect() << QRect(-200, 0, 1400, 613);
}

void TestReportWindow::openingRect() {
    QFETCH(int, listWidth);
    QFETCH(int, leastWidth);
    QFETCH(int, centreWidth);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(reports::ReportWindowRect(QSize(1020, 613), listWidth, leastWidth, centreWidth, available), expected);
}

// A list wider than the screen: the window takes the screen's width, and the list scrolls.
void TestReportWindow::listWiderThanScreen() {
    QWidget main;
    main.setObjectName(QStringLiteral("FrmMain"));
    main.resize(1000, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TestWideReport w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
    QCOMPARE(w.frameGeometry().width(), w.screen()->availableGeometry().width());
    QVERIFY(w.List()->horizontalScrollBar()->maximum() > 0);
}

void TestReportWindow::layoutSavedOnlyAfterChange() {
    const QString path = grid::FormIniPath(QStringLiteral("FrmRPT_test"));
    {
        auto* w = new TestReport;
        w->show();
        w->close();  // deletes itself
    }
    QVERIFY(!QFile::exists(path));
    {
        auto* w = new TestReport;
        w->show();
        w->move(120, 80);
        w->resize(900, 600);
        w->close();
    }
    QVERIFY(QFile::exists(path));
    QCOMPARE(IniValue(QStringLiteral("FormPosition"), QStringLiteral("Width")).toDouble(),
             platform::PixelsToTwipsX(900));
    // The next opening starts from the saved layout.
    TestReport again;
    QCOMPARE(again.size(), QSize(900, 600));
    QCOMPARE(again.pos(), QPoint(120, 80));
}

void TestReportWindow::columnWidthsSaved() {
    TestReport w;
    w.show();
    w.List()->SetColWidth(2, 12);
    w.List()->SetColWidth(3, 7.5);
    emit w.List()->ColWidthChange(3, 2);
    QCOMPARE(IniValue(QStringLiteral("spList_ColsWidth"), QStringLiteral("2")).toDouble(), 12.0);
    QCOMPARE(IniValue(QStringLiteral("spList_ColsWidth"), QStringLiteral("3")).toDouble(), 7.5);
    QVERIFY(IniValue(QStringLiteral("spList_ColsWidth"), QStringLiteral("1")).isEmpty());
}

void TestReportWindow::reopenReplacesWindow() {
    QPointer<TestReport> slot;
    TestReport* first = reports::ReopenReport(slot);
    first->show();
    QPointer<TestReport> firstSeen(first);
    TestReport* second = reports::ReopenReport(slot);
    QVERIFY(firstSeen.isNull());
    QCOMPARE(slot.data(), second);
    delete second;
}

void TestReportWindow::escCloses_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("opened");  // an editor or a pop-up open where the focus is
    for (const char* focus : {"list", "filter", "combo", "period"})
        QTest::newRow(focus) << QString::fromLatin1(focus) << false;
    QTest::newRow("cell editor") << "list" << true;
    QTest::newRow("combo's list") << "combo" << true;
    // The code combo drops its list down as it takes the focus.
    QTest::newRow("code combo's list") << "code combo" << true;
}

// Esc closes the report window wherever the focus is in it, as in a dialog; an open cell editor or
// an open drop-down list takes the first Esc for itself and only closes.
void TestReportWindow::escCloses() {
    QFETCH(QString, focus);
    QFETCH(bool, opened);
    QWidget other;  // another window of the program, which stays open
    other.show();
    QPointer<TestReport> w = new TestReport;
    ShowActive(w);
    QWidget* target = focus == "list"     ? static_cast<QWidget*>(w->List())
                      : focus == "filter" ? static_cast<QWidget*>(w->filter)
                      : focus == "combo"  ? static_cast<QWidget*>(w->dateType)
                      : focus == "period" ? static_cast<QWidget*>(w->term)
                                          : static_cast<QWidget*>(w->codes);
    target->setFocus(Qt::OtherFocusReason);
    if (focus != "code combo") QVERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    auto isOpen = [&] {
        if (!w) return false;
        if (focus == "list") return w->List()->IsEditing();
        QComboBox* box = focus == "combo" ? w->dateType : w->codes->cmbMain();
        return box->view()->isVisible();
    };
    if (opened) {
        if (focus == "list") {
            w->List()->SetActiveCell(2, 1);
            w->List()->StartEdit();
        } else if (focus == "combo") {
            w->dateType->showPopup();
        }
        QTRY_VERIFY(isOpen());
        // A dropped list takes the keyboard, as under a desktop it grabs it.
        if (focus != "list")
            QTRY_VERIFY(QApplication::activePopupWidget() &&
                        QGuiApplication::focusWindow() == QApplication::activePopupWidget()->windowHandle());
        PressEsc();
        QTRY_VERIFY(!isOpen());
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QTRY_VERIFY(QGuiApplication::focusWindow() == w->windowHandle());
    }
    PressEsc();
    QTRY_VERIFY(!w);  // closed, and gone with it
    QVERIFY(other.isVisible());
    QVERIFY(testing::Env().messages->boxes.isEmpty());
}

// The fit takes cells that look alike once (equal values, numbers of one shape) and measures
// only the texts that may be the widest: every cell of the list still shows whole, the numbers
// of a number column with separators, those of a text column as written, a bold row's, a text
// that a cell shows in a larger font than the other cells holding it, and a short text of wide
// syllables beside a longer one of narrow letters.
// Every cell of the list shows its text whole in its column's width.
static void VerifyEveryCellWhole(const grid::SpreadGrid& g) {
    const grid::SheetModel* m = g.Model();
    for (int c = 1; c <= g.MaxCols(); ++c)
        for (int r = 1; r <= g.MaxRows(); ++r) {
            const grid::CellLook look = m->Look(c, r);
            const int need = QFontMetrics(g.CellFont(look)).horizontalAdvance(look.display) + 2 * grid::kCellTextMargin + 1;
            const int has = g.ColWidthToPixels(g.ColWidth(c));
            QVERIFY2(has >= need, qPrintable(QStringLiteral("column %1 row %2: \"%3\" needs %4 pixels, has %5")
                                                 .arg(c).arg(r).arg(look.display).arg(need).arg(has)));
        }
}

void TestReportWindow::fitShowsEveryCellWhole() {
    grid::SpreadGrid g;
    g.setMaxCols(4);
    g.setMaxRows(400);
    g.setCol(1);
    g.setRow(-1);
    g.setCellType(grid::kCellTypeNumber);
    g.setTypeNumberDecPlaces(0);
    g.setTypeNumberShowSep(true);
    for (int c = 1; c <= 4; ++c) g.SetColWidth(c, 2);
    for (int r = 1; r <= 396; ++r) {
        g.SetText(1, r, (r * 37) % 1000);
        g.SetText(2, r, QStringLiteral("iiii%1").arg(r % 7));
        g.SetText(3, r, r % 3 ? 2.5 : 10.25);
        g.SetText(4, r, QStringLiteral("합계 금액"));
    }
    // Late in the list: the widest of a shape, a negative number, wide syllables, a bold total.
    g.SetText(1, 397, 1111111);
    g.SetText(1, 398, -888888);
    g.SetText(2, 397, QStringLiteral("가나다라"));
    g.SetText(2, 398, QStringLiteral("iiiiiiiiiiiiii"));
    g.SetText(3, 399, 12345.125);
    g.SetText(1, 400, 8888888);
    g.SetText(2, 400, QStringLiteral("[합 계]"));
    g.SetText(4, 399, QStringLiteral("합계 금액"));
    g.setCol(4);
    g.setRow(399);
    g.setFontSize(12);
    g.setCol(-1);
    g.setRow(400);
    g.setFontBold(true);
    reports::FitColumnsToContent(&g, 2000);
    VerifyEveryCellWhole(g);
}

// Numbers whose shown text has more whole digits than the number (9.6 at no decimals shows "10",
// 999,999.5 shows "1,000,000", 9.996 at two decimals shows "10.00") or no sign (-0.4 shows "0"),
// after a number of their own count of digits and sign: the fit measures the texts as they show.
void TestReportWindow::fitMeasuresNumbersAsShown_data() {
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QList<double>>("values");
    QTest::newRow("gains a digit") << 0 << QList<double>{5.2, 9.6};
    QTest::newRow("gains a digit group") << 0 << QList<double>{123456, 999999.5};
    QTest::newRow("gains a digit at two decimals") << 2 << QList<double>{1.25, 9.996};
    QTest::newRow("loses its sign") << 0 << QList<double>{-0.4, -5};
}
void TestReportWindow::fitMeasuresNumbersAsShown() {
    QFETCH(int, decimals);
    QFETCH(QList<double>, values);
    grid::SpreadGrid g;
    g.setMaxCols(1);
    g.setMaxRows(int(values.size()));
    g.setCol(1);
    g.setRow(-1);
    g.setCellType(grid::kCellTypeNumber);
    g.setTypeNumberDecPlaces(decimals);
    g.setTypeNumberShowSep(true);
    g.SetColWidth(1, 1);
    for (int r = 1; r <= int(values.size()); ++r) g.SetText(1, r, values[r - 1]);
    reports::FitColumnsToContent(&g, 2000);
    VerifyEveryCellWhole(g);
}

ORDAVO_TEST_MAIN_ON_SCREEN(TestReportWindow, 1600, 900)
#include "tst_reportwindow.moc"
