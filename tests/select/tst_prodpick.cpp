// The product list's rules without the window: the parameter list, the records handed back (sets
// expanded into their components), the shown prices with the customer's special prices and
// discounts, boxes and pieces, the check marks of multi-pick mode and the choice.
#include "db/Prices.h"
#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "platform/NumberFormat.h"
#include "select/ProdFixture.h"
#include "select/ProdPickList.h"
#include "order/OrderWindows.h"
#include "select/ProdSearchQuery.h"
#include "support/TestSupport.h"

using namespace selection;
using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

// The character between the fields of a record and of a parameter list. As a QChar it goes into
// join, section and + as one character, where a plain C string would end at it.
const QChar NUL(u'\0');

// Records written as "f0;f1;...;f7" joined by " || " (the set separator) or " |+| " (the joint of
// several chosen rows: NUL and the separator).
QString Recs(const QString& text) {
    // An empty text means that nothing was handed back, which is not the same as one record of
    // empty fields.
    if (text.isEmpty()) return QString();
    QString out;
    QString rest = text;
    QString joint;
    // Each pass cuts one record off the front. In "A || B |+| C" the first mark is at 1 and the
    // second at 6, so A is cut with the set separator to follow and "B |+| C" is left; the next
    // pass finds only the second mark. The last record has no mark behind it and ends the loop.
    while (!rest.isEmpty()) {
        const qsizetype a = rest.indexOf(QLatin1String(" || ")), b = rest.indexOf(QLatin1String(" |+| "));
        qsizetype at = -1;
        QString next;
        if (a >= 0 && (b < 0 || a < b)) at = a, next = ProdPickSeparator();
        else if (b >= 0) at = b, next = QString(NUL) + ProdPickSeparator();
        const QString rec = at < 0 ? rest : rest.left(at);
        // The joint found behind the previous record goes in front of this one, so the text
        // neither begins nor ends with a separator.
        out += joint + MakeProdPickRec(rec.split(QLatin1Char(';')));
        if (at < 0) break;
        // Skips the mark as written in the test data: four characters for " || ", five for " |+|
        // ". The length of the real joint tells which one was met, so this holds only while
        // ProdPickSeparator() is four characters long and NUL with it makes five.
        rest = rest.mid(at + (next.size() == 4 ? 4 : 5));
        joint = next;
    }
    return out;
}

// Lists the catalogue into the grid as the window does (office 1, codes in order).
void FillFromCatalogue(ProdPickList& list, const QString& words, const ProdFillOptions& o) {
    // The words switch parts of the search on: "set" lists the sets as well (QP04 of the fixture),
    // "list" asks for price list 3 and "stock" for the current stock. They are looked up as parts
    // of the text, so a new word must not contain one of these.
    ProdSearchParams p;
    p.officeCode = 1;
    p.allClasses = true;
    p.orderBy = 0;
    p.dbName = QStringLiteral("qpick");
    p.setSearch = words.contains(QLatin1String("set")) ? 1 : 0;
    p.setManage = true;
    p.custPriceNo = words.contains(QLatin1String("list")) ? 3 : 0;
    p.showCurStock = words.contains(QLatin1String("stock"));
    p.storeType = 0;
    ProdSearchQuery q(p);
    q.Prepare();
    db::RecordsetPtr rs;
    db::OpenRS(rs, q.Sql());
    // QVERIFY records the failure and returns from this helper only; the calling test goes on,
    // with a grid that Fill never reached.
    QVERIFY(rs);
    ProdFillOptions fo = o;
    // Follows the query, whatever the caller's options say, so that Fill treats the prices as list
    // prices exactly when the search asked for a price list.
    fo.priceList = p.custPriceNo != 0;
    list.Fill(*rs, fo);
    db::CloseRS(rs);
}

// Grid rows count from 1, row 0 being the heading. A code that is not listed gives -1, so tests
// find their rows by code and do not rest on the order of the search.
int RowOf(ProdPickList& list, const QString& code) {
    for (int r = 1; r <= list.Grid()->MaxRows(); ++r)
        if (list.Grid()->Model()->Text(kColCode, r) == code) return r;
    return -1;
}

// Rows written straight into the grid: "code:P" each, names N + code.
void Rows(ProdPickList& list, const QStringList& rows) {
    // Lets the picking and editing rules run without a server: a row "A:12" becomes code A, name
    // 이름A, sale price 100 and pack quantity 12. Everything behind the first colon is taken as the
    // pack quantity, so callers cut longer row texts first.
    grid::SheetModel* m = list.Grid()->Model();
    list.Grid()->setMaxRows(int(rows.size()));
    for (int r = 1; r <= rows.size(); ++r) {
        const QString code = rows[r - 1].section(QLatin1Char(':'), 0, 0);
        m->SetText(kColCode, r, code);
        m->SetText(kColName, r, QStringLiteral("이름") + code);
        m->SetText(kColSalePrice, r, QStringLiteral("100"));
        m->SetText(kColPackQnt, r, rows[r - 1].section(QLatin1Char(':'), 1));
        // Rows with this flag come back from a choice as one record of their own, with no
        // components to read from the server.
        m->SetText(kColSetFlag, r, QStringLiteral("1"));
    }
    // The heading cell of the mark column holds the count of ticks that MarkClicked moves up and
    // down, so it has to start as a number.
    m->SetText(kColMark, 0, QStringLiteral("0"));
}

// These are globals of the whole program and outlive a test. Each one that a test changes must be
// set back here, or a discount of one data row would show in the prices of the next.
void ResetSession() {
    db::giOCode = 1;
    db::gsCustCode = QStringLiteral("QC1");
    db::giOnSpecialPrice = 0;
    db::gbSkipZeroSpecial = false;
    db::giOnCustDc = 0;
    db::gdCustSaleDc = 0;
    db::giOnClassDc = 0;
    db::giMultyPriceBase = 1;
    db::giPriceDec = 0;
    db::giWonMode = 0;
    db::gbOnMultyPrice0 = false;
}

}  // namespace

// Each test builds its own ProdPickList on the shared grid pointer, fills it from the fixture
// catalogue or with Rows, and then compares cells, returned records and message boxes. The list is
// a local of the test, so it is gone before cleanup deletes the grid under it.
class TestProdPick : public QObject {
    Q_OBJECT
    grid::SpreadGrid* sp = nullptr;

  private slots:
    // The fixture tables are made once for the whole run and only where a server is promised. A
    // failure here stops the run before the first test, since Qt Test runs no test function after
    // a failed initTestCase.
    void initTestCase() {
        if (TestServer::Promised()) QVERIFY(prodfixture::Create());
    }
    // Asks the same question as initTestCase, so that tables are dropped only where they were to
    // be made.
    void cleanupTestCase() {
        if (TestServer::Promised()) prodfixture::Drop();
    }
    // Qt Test calls this before every data row, not just once per test function, so each row
    // starts with empty message boxes, the plain session and a newly designed grid. Tests set
    // their session values after this point.
    void init() {
        testing::ResetEnvironment();
        ResetSession();
        sp = new grid::SpreadGrid;
        DesignProdList(sp, 0, 2);
    }
    // Runs also when a test left early on a failed check, so neither the grid nor the connection,
    // with a fault hook that may still be set on it, reaches the next row.
    void cleanup() {
        delete sp;
        db::DBClose();
    }

    // ---- the parameter list ----

    void params_data() {
        // The fields of the parameter list have fixed places, in the order of the settings text up
        // to "notime"; "setonly" has no field of its own and is 1 in the rows that end with set
        // search 1. An empty list or a lone "0" leaves the order type at 2, while a given order
        // type that is no number reads as 0.
        QTest::addColumn<QString>("param");
        QTest::addColumn<bool>("setManage");
        QTest::addColumn<QString>("settings");  // stock cust ord multi filter set refuse expand notime setonly
        // Nine fields, the last being the switch that turns the order time check off. The empty
        // fields in between must stay, because each value is known by its place alone.
        const QString p9 = QStringList{"", "", "0", "0", "", "", "0", "", "1"}.join(NUL);
        QTest::newRow("empty list: defaults") << "" << true << "0||2|0|0|0|0|0|0|0";
        QTest::newRow("find box default \"0\"") << "0" << true << "0||2|0|0|0|0|0|0|0";
        // The quote in the customer code has to arrive unchanged: the list carries plain text, not
        // SQL.
        QTest::newRow("order window, last row, sets")
            << OrderProdSearchParam(QStringLiteral("C'1"), 1, true, QStringLiteral("7"), true) << true
            << "0|C'1|1|1|7|1|0|0|0|1";
        QTest::newRow("order window, stored line")
            << OrderProdSearchParam(QStringLiteral("C1"), 0, false, QString(), false) << true << "0|C1|0|0|0|0|0|0|0|0";
        QTest::newRow("report product box") << p9 << true << "0||0|0|0|0|0|0|1|0";
        // Fields six to eight are all "1" here and still give 0, because set search, refusal and
        // expansion count only with set management on.
        QTest::newRow("set fields without set management")
            << QStringList{"2", "C1", "1", "1", "3", "1", "1", "1"}.join(NUL) << false << "2|C1|1|1|3|0|0|0|0|0";
        // Set search 2 drops the refusal in the seventh field but keeps the expansion in the
        // eighth; the next row shows the same refusal taken with set search 1.
        QTest::newRow("refusal read only with set search 1")
            << QStringList{"", "", "1", "0", "", "2", "1", "1"}.join(NUL) << true << "0||1|0|0|2|0|1|0|0";
        QTest::newRow("refusal with set search 1")
            << QStringList{"", "", "1", "0", "", "1", "1"}.join(NUL) << true << "0||1|0|0|1|1|0|0|1";
        QTest::newRow("no numbers read as 0") << QStringList{"x", "C1", "y"}.join(NUL) << true << "0|C1|0|0|0|0|0|0|0|0";
    }
    void params() {
        QFETCH(QString, param);
        QFETCH(bool, setManage);
        QFETCH(QString, settings);
        ProdSelSettings s;
        ApplyFindParams(s, param, setManage);
        // All ten settings go into one text, in the order given at the "settings" column, so that
        // a failure shows the whole state at once. A new setting has to be added at the same place
        // in every expected text.
        const QString got = QStringList{QString::number(s.iStockView), s.sCustCode, QString::number(s.lOrdType),
                                        QString::number(s.iMultiPick), QString::number(s.iPTypeFilter),
                                        QString::number(s.iSetSearch), QString::number(s.iSetRefuse),
                                        QString::number(s.iSetExpand), QString::number(s.bNoTimeCheck),
                                        QString::number(s.showSetOnly)}
                                .join(QLatin1Char('|'));
        QCOMPARE(got, settings);
    }

    void customerFilters_data() {
        QTest::addColumn<QString>("cust");
        // The values below are written 1L, 0L and 2L because Qt Test checks the type of each value
        // against the type of its column.
        QTest::addColumn<long>("ordType");
        QTest::addColumn<QString>("switches");  // main-supplier setting, product option, class option
        QTest::addColumn<QString>("filters");   // main, products, classes
        QTest::newRow("no customer") << "" << 1L << "111" << "000";
        // For order type 1 the main-supplier setting is on and yet gives 0; it takes effect for
        // order type 0, as the next row shows, while the product and class options hold for both.
        QTest::newRow("purchase order") << "C1" << 1L << "111" << "011";
        QTest::newRow("supplier view") << "C1" << 0L << "111" << "111";
        QTest::newRow("no order type") << "C1" << 2L << "111" << "000";
        QTest::newRow("options off") << "C1" << 0L << "000" << "000";
    }
    void customerFilters() {
        QFETCH(QString, cust);
        QFETCH(long, ordType);
        QFETCH(QString, switches);
        QFETCH(QString, filters);
        ProdSelSettings s;
        s.sCustCode = cust;
        s.lOrdType = ordType;
        // The three switches come in as one text of 0 and 1 and the filters are compared the same
        // way, so place one of both is the main supplier, place two the products and place three
        // the classes.
        ApplyCustomerFilters(s, switches[0] == '1', switches[1] == '1', switches[2] == '1');
        QCOMPARE(QString::number(s.bMainSupplierOnly) + QString::number(s.bCustProdOnly) +
                     QString::number(s.bCustClassOnly),
                 filters);
    }

    // The order window's reading of a picked text: every record, also the components of a set and
    // several chosen rows; the extra empty field after a joined record is dropped.
    void splitPicks() {
        const QString text = Recs("A;가;;b;1;개;2;K || B;나;;;;;3; |+| C;다;M8;;;;;");
        // The code goes in apart from the rest, which starts at the second field of the first
        // record; the split has to put the two together again.
        const QString code = text.section(NUL, 0, 0), rest = text.section(NUL, 1);
        const QList<QStringList> recs = SplitProdPicks(code, rest);
        QCOMPARE(recs.size(), 3);
        QCOMPARE(recs[0], (QStringList{"A", "가", "", "b", "1", "개", "2", "K"}));
        QCOMPARE(recs[1].value(kPickQty), QStringLiteral("3"));
        // The joint behind B starts with a NUL, which would read as a ninth, empty field. Eight
        // shows that it was dropped and that the quantity kept its place.
        QCOMPARE(recs[1].size(), 8);
        QCOMPARE(recs[2].value(kPickNorm), QStringLiteral("M8"));
        // An empty code means that nothing was picked, even when records follow in the rest.
        QVERIFY(SplitProdPicks(QString(), rest).isEmpty());
    }

    // The order window's first line of a pick: the first record as the whole split gives it, and
    // whether a later record with a code follows (one without a code is passed over by the split).
    void firstPick_data() {
        // There is no column for the expected result: the full split of the same text is the
        // measure, so these rows need only cover the shapes a text can have.
        QTest::addColumn<QString>("text");
        QTest::newRow("one record") << Recs("A;가;;b;1;개;2;K");
        QTest::newRow("three records") << Recs("A;가;;b;1;개;2;K || B;나;;;;;3; |+| C;다;M8;;;;;");
        QTest::newRow("a later record without a code") << Recs("A;가;;;;;; || ;나;;;;;3;");
        QTest::newRow("the code alone") << QStringLiteral("A");
        QTest::newRow("a bare separator after it") << QStringLiteral("A") + NUL + ProdPickSeparator();
        // A search that stopped at the first later record would answer no here, because that one
        // has no code; C behind it still counts, so the answer is yes.
        QTest::newRow("a coded record after one without") << Recs("A;가;;;;;; || ;나;;;;;; || C;다;;;;;;");
        QTest::newRow("no code") << QString();
    }
    void firstPick() {
        QFETCH(QString, text);
        const QString code = text.section(NUL, 0, 0), rest = text.section(NUL, 1);
        const QList<QStringList> recs = SplitProdPicks(code, rest);
        // Starts as true so that a function that forgets to write its answer fails in the rows
        // with a single record.
        bool more = true;
        const QStringList first = FirstProdPick(code, rest, &more);
        // With no code the split gives an empty list; value(0) then yields an empty record, where
        // recs[0] would go past the end.
        QCOMPARE(first, recs.value(0));
        QCOMPARE(more, recs.size() > 1);
    }

    // ---- boxes and pieces ----

    void splitBoxes_data() {
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("boxes");
        QTest::addColumn<double>("pieces");
        // 25 = 2 x 12 + 1. In the next row both parts carry the sign, -25 = -2 x 12 - 1; rounding
        // the boxes downwards would give -3 boxes and 11 pieces instead.
        QTest::newRow("12 per box, 25") << 12.0 << 25.0 << 2.0 << 1.0;
        QTest::newRow("negative") << 12.0 << -25.0 << -2.0 << -1.0;
        QTest::newRow("no box size") << 0.0 << 7.0 << 0.0 << 7.0;
        QTest::newRow("one per box") << 1.0 << 7.0 << 7.0 << 0.0;
        QTest::newRow("nothing") << 12.0 << 0.0 << 0.0 << 0.0;
        // The quantity is made whole before it is split: 24.5 goes to the even 24, two full boxes,
        // and 25.5 to the even 26, two boxes and two pieces.
        QTest::newRow("half to even, down") << 12.0 << 24.5 << 2.0 << 0.0;
        QTest::newRow("half to even, up") << 12.0 << 25.5 << 2.0 << 2.0;
        // A box size of 0.5 gives the same as no box size, 0 boxes and all 3 as pieces; a plain
        // division would have given 6 boxes.
        QTest::newRow("fractional box size") << 0.5 << 3.0 << 0.0 << 3.0;
    }
    void splitBoxes() {
        QFETCH(double, p);
        QFETCH(double, q);
        QFETCH(double, boxes);
        QFETCH(double, pieces);
        // No row expects -9, so an output that was never written shows up as a failure.
        double b = -9, n = -9;
        SplitBoxes(p, q, &b, &n);
        QCOMPARE(b, boxes);
        QCOMPARE(n, pieces);
    }

    // ---- records of rows ----

    void records_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("mode");  // multi, single, refuse, expand, keepset
        QTest::addColumn<QString>("record");
        // The eight fields run code, name, norm, bar code, price, unit, quantity and one more. The
        // quantity is taken from the row as it stands, so a blank one stays blank in the record.
        QTest::newRow("plain product") << "QP01" << "" << "single" << "QP01;가나 볼펜;0.5mm;8800001;1000;자루;;K-1";
        QTest::newRow("plain product, quantity")
            << "QP02" << "4" << "multi" << "QP02;O'Neil 노트;A4 '줄';8800002;600;권;4;K-2";
        QTest::newRow("set, single pick") << "QP04" << "" << "single" << "QP04;필기 세트;;8800004;3000;세트;;K-4";
        // The set QP04 holds 3 of QP01 and 0.5 of QP02. Two sets therefore come back as 6 and 1,
        // and the set itself has no record.
        QTest::newRow("set, multi-pick of 2")
            << "QP04" << "2" << "multi"
            << "QP01;가나 볼펜;0.5mm;8800001;1000;자루;6;K-1 || QP02;O'Neil 노트;A4 '줄';8800002;600;권;1;K-2";
        QTest::newRow("set, kept as one line") << "QP04" << "2" << "keepset"
                                               << "QP04;필기 세트;;8800004;3000;세트;2;K-4";
        // No quantity is entered in a single pick, so the components come with the amounts of one
        // set: 3 and 0.5.
        QTest::newRow("set, expanded in single pick")
            << "QP04" << "" << "expand"
            << "QP01;가나 볼펜;0.5mm;8800001;1000;자루;3;K-1 || QP02;O'Neil 노트;A4 '줄';8800002;600;권;0.5;K-2";
        // A refused set gives an empty record and a message; the row after it shows that the same
        // setting leaves plain products alone.
        QTest::newRow("set refused") << "QP04" << "" << "refuse" << "";
        QTest::newRow("plain product not refused") << "QP01" << "" << "refuse"
                                                   << "QP01;가나 볼펜;0.5mm;8800001;1000;자루;;K-1";
    }
    void records() {
        REQUIRE_SERVER();
        QFETCH(QString, code);
        QFETCH(QString, qty);
        QFETCH(QString, mode);
        QFETCH(QString, record);
        QVERIFY(prodfixture::Connect());
        ProdPickList list(sp);
        list.officeCode = 1;
        // "keepset" is a multi-pick as well; what keeps the set as one line there is setProdMode,
        // set on the next line.
        list.settings.iMultiPick = mode == QLatin1String("multi") || mode == QLatin1String("keepset");
        list.setProdMode = mode == QLatin1String("keepset") ? 1 : 0;
        list.settings.iSetRefuse = mode == QLatin1String("refuse");
        list.settings.iSetExpand = mode == QLatin1String("expand");
        // The word "set" is needed in every row, since QP04 is not listed without it.
        FillFromCatalogue(list, QStringLiteral("set"), {});
        const int row = RowOf(list, code);
        QVERIFY(row > 0);
        sp->Model()->SetText(kColQty, row, qty);
        // Compares the whole text and not the split fields, so wrong separators between the
        // components fail too.
        QCOMPARE(list.GetSelRecord(row), Recs(record));
        if (record.isEmpty()) {
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(Env().messages->boxes[0].text, ProdPickList::kSetRefused());
        } else {
            QCOMPARE(Env().messages->boxes.size(), 0);
        }
    }

    // ---- filling and prices ----

    // The columns a refresh fills, with the price list's shown price by the base of list prices.
    void fill() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        ProdPickList list(sp);
        ProdFillOptions o;
        o.boxMode = true;
        o.multyPriceBase = 1;
        o.priceDec = 2;
        o.lockQtyByBox = true;
        // With the quantity, box and piece columns unlocked beforehand, a lock found on one of
        // their cells below can only come from Fill.
        for (int c : {kColQty, kColBox, kColPiece}) grid::SetColLock(sp, c, false, false);  // multi-pick
        FillFromCatalogue(list, QStringLiteral("set list stock"), o);
        grid::SheetModel* m = sp->Model();
        QCOMPARE(sp->MaxRows(), 4);  // QP01, QP04 (no stock row) left out: QP01, QP07, QP02, QP03
        const int r1 = RowOf(list, QStringLiteral("QP01")), r7 = RowOf(list, QStringLiteral("QP07"));
        QCOMPARE(m->Text(kColPType, r1), QStringLiteral("완제품"));
        QCOMPARE(m->Text(kColTax, r1), QStringLiteral("과세"));
        QCOMPARE(m->Text(kColTax, r7), QStringLiteral("면세"));
        QCOMPARE(m->Text(kColStock, r1), QStringLiteral("40"));
        QCOMPARE(m->Text(kColStockBox, r1), QStringLiteral("3"));  // 40 = 3 x 12 + 4
        QCOMPARE(m->Text(kColStockPiece, r1), QStringLiteral("4"));
        QCOMPARE(m->Text(kColColor, r1), QStringLiteral("■"));
        // Text and background have the same colour, so the mark and the cell around it show as one
        // patch of the product's colour.
        QCOMPARE(m->GetAttr(kColColor, r1, grid::Attr::BackColor).toInt(), 255);
        QCOMPARE(m->GetAttr(kColColor, r1, grid::Attr::ForeColor).toInt(), 255);
        // A product without a colour still shows the mark, in black.
        QCOMPARE(m->Text(kColColor, r7), QStringLiteral("■"));
        QCOMPARE(m->GetAttr(kColColor, r7, grid::Attr::BackColor).toInt(), 0);
        QCOMPARE(m->GetAttr(kColColor, r7, grid::Attr::ForeColor).toInt(), 0);
        QCOMPARE(m->Text(kColPic1, r1), QStringLiteral("c:\\img\\qp01.jpg"));
        QCOMPARE(m->Text(kColClassName, r1), QStringLiteral("볼펜류"));
        // With a box size the pieces are locked, without one the boxes.
        QVERIFY(m->GetAttr(kColPiece, r1, grid::Attr::Lock).toBool());
        QVERIFY(!m->GetAttr(kColBox, r1, grid::Attr::Lock).toBool());
        const int r3 = RowOf(list, QStringLiteral("QP03"));
        QVERIFY(m->GetAttr(kColBox, r3, grid::Attr::Lock).toBool());
        // A locked cell must also look locked, so the lock comes together with the background of
        // locked cells.
        QCOMPARE(m->GetAttr(kColBox, r3, grid::Attr::BackColor).toInt(), grid::GetLockBackColor());
    }

    void listPrice_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("prices");  // QP01 QP07 QP02 QP03 QP04 in list order
        // The base decides which price the list price is worked out from: QP01 and QP02 change
        // with it, QP07 and QP03 show the same under all three. QP04 has no price in this list and
        // shows blank, neither 0 nor its sale price of 3000.
        QTest::newRow("sale price base") << 1 << "QP01=900,QP04=,QP07=777,QP02=650,QP03=200";
        QTest::newRow("buy price base") << 0 << "QP01=720,QP04=,QP07=777,QP02=450,QP03=200";
        QTest::newRow("base price base") << 2 << "QP01=810,QP04=,QP07=777,QP02=550,QP03=200";
    }
    void listPrice() {
        REQUIRE_SERVER();
        QFETCH(int, base);
        QFETCH(QString, prices);
        QVERIFY(prodfixture::Connect());
        ProdPickList list(sp);
        ProdFillOptions o;
        // The session keeps base 1 throughout, so the rows for bases 0 and 2 pass only if Fill
        // goes by its options and not by the session.
        o.multyPriceBase = base;
        o.priceDec = 2;
        FillFromCatalogue(list, QStringLiteral("set list"), o);
        QStringList got;
        for (int r = 1; r <= sp->MaxRows(); ++r)
            got << sp->Model()->Text(kColCode, r) + '=' + sp->Model()->Text(kColPrice, r);
        // The codes are joined in grid order, so this checks the order of the rows as well as the
        // prices.
        QCOMPARE(got.join(QLatin1Char(',')), prices);
        // The blue name of the set.
        QCOMPARE(sp->Model()->GetAttr(kColName, RowOf(list, QStringLiteral("QP04")), grid::Attr::ForeColor).toInt(),
                 grid::RGB(0, 0, 255));
    }

    // Special prices and discounts of a customer's purchase order follow the order lines' pricing:
    // the latest valid special price, a special price of 0 gives 0 without discount (unless zero
    // special prices are skipped), the customer's discount, and the class discount when the
    // customer has no rate of its own. Each shown price equals the one an order line would get.
    void shownPrices_data() {
        // QP01 has a special price of 1200 against a sale price of 1000, QP07 one of 0 against
        // 500, and QP02 and QP03 have none. With 10 % off, 1200 becomes 1080 and 600 becomes 540,
        // while QP07 stays 0.
        QTest::addColumn<QString>("session");  // special, skip0, custdc=R, classdc
        QTest::addColumn<QString>("prices");   // QP01 QP07 QP02 QP03
        // What ApplyShownPrices returns: the statements it sent. Special prices take one, class
        // discounts another, and the customer's own rate none, as it is in the session already.
        QTest::addColumn<int>("statements");
        QTest::newRow("special prices") << "special" << "QP01=1200,QP07=0,QP02=600,QP03=200" << 1;
        QTest::newRow("special and discount")
            << "special custdc=10" << "QP01=1080,QP07=0,QP02=540,QP03=180" << 1;
        // The special price 0 of QP07 is passed over, so its sale price counts again and gets the
        // discount: 500 - 50 = 450.
        QTest::newRow("zero special skipped")
            << "special skip0 custdc=10" << "QP01=1080,QP07=450,QP02=540,QP03=180" << 1;
        QTest::newRow("discount only") << "custdc=10" << "QP01=900,QP07=450,QP02=540,QP03=180" << 0;
        // The class rate of 10 % reaches QP01 (1200 to 1080) and QP03 (200 to 180); QP02 has no
        // class rate and keeps 600.
        QTest::newRow("class discount") << "special classdc" << "QP01=1080,QP07=0,QP02=600,QP03=180" << 2;
        // With a rate of its own the customer gets 5 % everywhere, 1200 to 1140, and the class
        // rates are not even read: one statement instead of two.
        QTest::newRow("class discount, own rate wins")
            << "special classdc custdc=5" << "QP01=1140,QP07=0,QP02=570,QP03=190" << 1;
        QTest::newRow("nothing applies") << "" << "QP01=1000,QP07=500,QP02=600,QP03=200" << 0;
    }
    void shownPrices() {
        REQUIRE_SERVER();
        QFETCH(QString, session);
        QFETCH(QString, prices);
        QFETCH(int, statements);
        const QStringList words = session.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        db::giOnSpecialPrice = words.contains(QStringLiteral("special")) ? 1 : 0;
        db::gbSkipZeroSpecial = words.contains(QStringLiteral("skip0"));
        db::giOnClassDc = words.contains(QStringLiteral("classdc")) ? 1 : 0;
        for (const QString& w : words)
            if (w.startsWith(QLatin1String("custdc="))) db::giOnCustDc = 1, db::gdCustSaleDc = w.mid(7).toDouble();
        QVERIFY(prodfixture::Connect());
        ProdPickList list(sp);
        FillFromCatalogue(list, QString(), {});
        // The rules carry the special prices, the customer and the day; the discounts are taken
        // from the session values set above, so both have to be set before the call.
        ProdPriceRules r;
        r.applies = true;
        r.specialPrices = db::giOnSpecialPrice == 1;
        r.skipZeroSpecial = db::gbSkipZeroSpecial;
        r.custCode = QStringLiteral("QC1");
        r.today = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));  // the tests' fixed clock
        QCOMPARE(list.ApplyShownPrices(r), statements);
        QStringList got;
        for (int row = 1; row <= sp->MaxRows(); ++row) {
            const QString code = sp->Model()->Text(kColCode, row);
            got << code + '=' + sp->Model()->Text(kColPrice, row);
            // The order line's price of the same product for the same customer.
            double p = db::GetUnitPrice(code, 1, QStringLiteral("QC1"), 0, 1);
            // The class rate is handed over as a function and not as a value, so it need not be
            // read where the customer's own rate already decides.
            p = db::DiscountedUnitPrice(p, [&] { return db::GetClassDcRate(QStringLiteral("QC1"), code, QString()); });
            if (db::gbSkipZeroSpecial && p == 0) p = platform::Val(sp->Model()->Text(kColSalePrice, row));
            QCOMPARE(platform::Val(sp->Model()->Text(kColPrice, row)), p);
        }
        // The loop shows that list and order line agree; these written prices catch the case where
        // both are wrong in the same way.
        QCOMPARE(got.join(QLatin1Char(',')), prices);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The customer's special prices or class discounts cannot be read: the list keeps the prices
    // it showed (none half discounted), and the read's box is the one box.
    void shownPricesNotRead_data() {
        // Holds the start of the statement that is made to fail. It must match the SQL text of the
        // price code exactly, or nothing fails and the test no longer checks what it says.
        QTest::addColumn<QString>("refused");
        QTest::newRow("special prices") << "SELECT pcode, amount FROM special_price";
        QTest::newRow("class discounts") << "SELECT clscode, dcrate FROM pclsdc";
    }
    void shownPricesNotRead() {
        REQUIRE_SERVER();
        QFETCH(QString, refused);
        // Both kinds are switched on in both rows. In the second row the special prices are read
        // well and only the class discounts fail, and still QP01 has to stay at 1000 and not go to
        // 1200.
        db::giOnSpecialPrice = 1;
        db::giOnClassDc = 1;
        QVERIFY(prodfixture::Connect());
        ProdPickList list(sp);
        FillFromCatalogue(list, QString(), {});
        const auto prices = [this] {
            QStringList got;
            for (int row = 1; row <= sp->MaxRows(); ++row)
                got << sp->Model()->Text(kColCode, row) + '=' + sp->Model()->Text(kColPrice, row);
            return got.join(QLatin1Char(','));
        };
        const QString shown = prices();
        // Makes sure that the list did show the sale prices before; otherwise comparing an empty
        // list with itself would pass further down.
        QCOMPARE(shown, QStringLiteral("QP01=1000,QP07=500,QP02=600,QP03=200"));
        ProdPriceRules r;
        r.applies = true;
        r.specialPrices = true;
        r.custCode = QStringLiteral("QC1");
        r.today = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));  // the tests' fixed clock
        // Set only after the catalogue was read, so that just the reads of ApplyShownPrices meet
        // it. A number other than 0 makes the statement fail with that error, and 0 lets it
        // through.
        db::gConn[0]->SetFaultHook([refused](const QString& sql) { return sql.startsWith(refused) ? 1146u : 0u; });
        list.ApplyShownPrices(r);
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(prices(), shown);
        // The read that failed has told the user already; ApplyShownPrices must not add a box of
        // its own.
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // Fewer, larger special-price statements, or one for all of the customer's special prices,
    // give the same prices as one per product.
    void specialPriceBlocks() {
        REQUIRE_SERVER();
        db::giOnSpecialPrice = 1;
        QVERIFY(prodfixture::Connect());
        QStringList byBlock[3];
        int counts[3];
        for (int i = 0; i < 3; ++i) {
            ProdPickList list(sp);
            // Fills the grid anew in each round, so that every round starts from the sale prices
            // and not from the special prices of the round before. With the set there are five
            // products.
            FillFromCatalogue(list, QStringLiteral("set"), {});
            ProdPriceRules r;
            r.applies = true;
            r.specialPrices = true;
            r.custCode = QStringLiteral("QC1");
            r.today = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));  // the tests' fixed clock
            // Round 0 asks for one product per statement, which makes 5. Round 1 puts all five
            // into one block. In round 2 five products are more than 2, so one statement reads all
            // special prices of the customer.
            r.blockSize = i == 0 ? 1 : 1000;
            r.wholeCustomerAbove = i == 2 ? 2 : 1000;
            counts[i] = list.ApplyShownPrices(r);
            for (int row = 1; row <= sp->MaxRows(); ++row) byBlock[i] << sp->Model()->Text(kColPrice, row);
        }
        QCOMPARE(counts[0], 5);
        QCOMPARE(counts[1], 1);
        QCOMPARE(counts[2], 1);
        // The counts prove that the three ways were really taken; these comparisons prove that the
        // way makes no difference to the prices.
        QCOMPARE(byBlock[0], byBlock[1]);
        QCOMPARE(byBlock[0], byBlock[2]);
        QCOMPARE(byBlock[0].value(0), QStringLiteral("1200"));  // QP01's latest special price
    }

    // A discount of 10 % on 995 takes 100 (99.5 rounds away from zero).
    void discountRounding() {
        db::giOnCustDc = 1;
        db::gdCustSaleDc = 10;
        // It is the discount that is rounded, not the price: 99.5 becomes 100 and 995 - 100 = 895,
        // where rounding 895.5 would give 896.
        QCOMPARE(db::DiscountedUnitPrice(995, {}), 895.0);
        db::gdCustSaleDc = 2.5;
        // 2.5 % of 1030 is 25.75, rounded to 26, which leaves 1004.
        QCOMPARE(db::DiscountedUnitPrice(1030, {}), 1004.0);
        // A price below zero comes back as 0, never as a negative amount.
        QCOMPARE(db::DiscountedUnitPrice(-1, {}), 0.0);
        db::gbSkipZeroSpecial = true;
        // Skipping zero special prices does not change a 0 here; putting the sale price in its
        // place is left to the caller, as shownPrices does.
        QCOMPARE(db::DiscountedUnitPrice(0, {}), 0.0);
    }

    // ---- multi-pick editing ----

    // One step on a row of pack quantity P: the quantity, boxes, pieces and mark before, the
    // action, and what the row holds after.
    void editing_data() {
        // An underscore stands for an empty cell, which is not the same as 0. The heading is the
        // count of ticks: MarkClicked changes it, but an edited quantity sets or clears the mark
        // of its row and leaves the count alone.
        QTest::addColumn<QString>("options");  // box, defq0
        QTest::addColumn<QString>("before");   // P Q B N mark heading
        QTest::addColumn<QString>("action");   // tick, clear, qty=V, box=V, piece=V
        QTest::addColumn<QString>("after");    // Q B N mark heading
        QTest::addColumn<bool>("message");
        // Ticking a row without a quantity gives one full box: 1 x 12 = 12. The pieces stay empty,
        // and the heading goes from 0 to 1.
        QTest::newRow("tick: one box") << "box" << "12 _ _ _ _ 0" << "tick" << "12 1 _ 1 1" << false;
        QTest::newRow("tick, default quantity 0") << "box defq0" << "12 _ _ _ _ 0" << "tick" << "0 0 _ 1 1" << false;
        QTest::newRow("tick without box mode") << "" << "12 _ _ _ _ 0" << "tick" << "1 _ _ 1 1" << false;
        // A quantity that is there already wins over the one-box rule; only the mark and the count
        // change, here from 2 to 3.
        QTest::newRow("tick keeps a quantity") << "box" << "12 5 0 5 _ 2" << "tick" << "5 0 5 1 3" << false;
        // Clearing empties the quantity, while the boxes and pieces keep their old 1 and 0. The
        // quantity is therefore the cell that tells whether a row is picked.
        QTest::newRow("clear") << "box" << "12 12 1 0 1 1" << "clear" << "_ 1 0 0 0" << false;
        // Pieces beyond a full box move over into boxes: 25 = 2 x 12 + 1, so the piece cell itself
        // changes from 25 to 1.
        QTest::newRow("25 pieces") << "box" << "12 _ 0 _ _ 0" << "piece=25" << "25 2 1 1 0" << false;
        // Leaving a cell with the value it had is no edit: the row stays unmarked.
        QTest::newRow("same pieces again") << "box" << "12 5 0 5 _ 0" << "piece=5" << "5 0 5 _ 0" << false;
        // The pieces already entered are kept: 2 x 12 + 5 = 29.
        QTest::newRow("boxes added") << "box" << "12 5 0 5 _ 0" << "box=2" << "29 2 5 1 0" << false;
        QTest::newRow("negative pieces") << "box" << "12 _ 0 _ _ 0" << "piece=-25" << "-25 -2 -1 1 0" << false;
        // Boxes cannot be turned into a quantity without a box size, so the entry is wiped and the
        // user told. Pieces, in the next row, count as the quantity directly.
        QTest::newRow("boxes without box size") << "box" << "0 _ _ _ _ 0" << "box=3" << "_ _ _ _ 0" << true;
        QTest::newRow("pieces without box size") << "box" << "0 _ _ _ _ 0" << "piece=7" << "7 _ 7 1 0" << false;
        QTest::newRow("quantity split") << "box" << "12 _ _ _ _ 0" << "qty=30" << "30 2 6 1 0" << false;
        // The quantity 0 clears the mark, but the heading keeps its 1, because this comes through
        // CellEdited and not through a click on the mark.
        QTest::newRow("quantity 0 clears the mark") << "box" << "12 12 1 0 1 1" << "qty=0" << "0 0 0 0 1" << false;
        QTest::newRow("quantity without box mode") << "" << "12 _ _ _ _ 0" << "qty=30" << "30 _ _ 1 0" << false;
    }
    void editing() {
        QFETCH(QString, options);
        QFETCH(QString, before);
        QFETCH(QString, action);
        QFETCH(QString, after);
        QFETCH(bool, message);
        ProdPickList list(sp);
        list.settings.iMultiPick = 1;
        list.boxMode = options.contains(QLatin1String("box"));
        list.defaultQty0 = options.contains(QLatin1String("defq0"));
        const QStringList b = before.split(QLatin1Char(' '));
        Rows(list, {QStringLiteral("X1:") + b[0]});
        grid::SheetModel* m = sp->Model();
        const auto put = [&](int col, const QString& v) { m->SetText(col, 1, v == QLatin1String("_") ? QString() : v); };
        put(kColQty, b[1]);
        put(kColBox, b[2]);
        put(kColPiece, b[3]);
        put(kColMark, b[4]);
        // Has to come after Rows, which writes 0 into the heading.
        m->SetText(kColMark, 0, b[5]);
        if (action == QLatin1String("tick") || action == QLatin1String("clear")) {
            // The cell gets its new mark first and the list is told afterwards; CellEdited below
            // likewise finds the new value already in the grid.
            m->SetText(kColMark, 1, action == QLatin1String("tick") ? QStringLiteral("1") : QStringLiteral("0"));
            list.MarkClicked(1, action == QLatin1String("tick"));
        } else {
            const QString what = action.section(QLatin1Char('='), 0, 0);
            const int col = what == QLatin1String("qty") ? kColQty : what == QLatin1String("box") ? kColBox : kColPiece;
            m->SetText(col, 1, action.section(QLatin1Char('='), 1));
            list.CellEdited(col, 1);
        }
        const auto show = [&](int col, int row = 1) {
            const QString t = m->Text(col, row);
            return t.isEmpty() ? QStringLiteral("_") : t;
        };
        QCOMPARE(QStringList({show(kColQty), show(kColBox), show(kColPiece), show(kColMark), show(kColMark, 0)})
                     .join(QLatin1Char(' ')),
                 after);
        QCOMPARE(Env().messages->boxes.size(), message ? 1 : 0);
        if (message) QCOMPARE(Env().messages->boxes[0].text, ProdPickList::kNoPackQnt());
    }

    // A ticked row is painted, a cleared one white again; code writing a mark leaves both alone.
    void markColours() {
        ProdPickList list(sp);
        list.settings.iMultiPick = 1;
        Rows(list, {QStringLiteral("X1:0"), QStringLiteral("X2:0")});
        list.MarkClicked(1, true);
        QCOMPARE(sp->Model()->GetAttr(kColCode, 1, grid::Attr::BackColor).toInt(), grid::RGB(254, 254, 186));
        list.MarkClicked(1, false);
        QCOMPARE(sp->Model()->GetAttr(kColCode, 1, grid::Attr::BackColor).toInt(), grid::RGB(255, 255, 255));
        // Sets the marks from code, without a click. The check on row 2 accepts an unset
        // background or any colour but that of a ticked row.
        list.SelectAll(true);
        QCOMPARE(sp->Model()->Text(kColMark, 2), QStringLiteral("1"));
        QVERIFY(!sp->Model()->GetAttr(kColCode, 2, grid::Attr::BackColor).isValid() ||
                sp->Model()->GetAttr(kColCode, 2, grid::Attr::BackColor).toInt() != grid::RGB(254, 254, 186));
        list.SelectAll(false);
        QCOMPARE(sp->Model()->Text(kColMark, 1), QStringLiteral("0"));
        QCOMPARE(sp->Model()->Text(kColMark, 2), QStringLiteral("0"));
        QCOMPARE(sp->Model()->Text(kColMark, 0), QStringLiteral("0"));  // the count is left alone
        list.ToggleMarks(2, 1);
        QCOMPARE(sp->Model()->Text(kColMark, 1), QStringLiteral("1"));
        list.ToggleMark(1);
        // ToggleMark takes a mark away by emptying the cell, while SelectAll(false) writes "0".
        // Code that reads marks has to take both as not ticked.
        QCOMPARE(sp->Model()->Text(kColMark, 1), QString());
    }

    // ---- choosing ----

    void choose_data() {
        // The last row is the active row when that one is handed back. When a multi-pick went
        // through all the rows it is one past the end, 4 for three rows, and after a refusal it is
        // left as it was, the -7 of the test.
        QTest::addColumn<QString>("options");  // multi, box, defq0, nominus, staff, limited=CODE, noonebox
        QTest::addColumn<QString>("rows");     // code:P:qty:mark per row
        QTest::addColumn<int>("active");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<QString>("box");
        QTest::newRow("single pick") << "" << "A:0::,B:0::" << 2 << true << "B;이름B;;;100;;;" << 2 << "";
        QTest::newRow("rows with quantities")
            << "multi" << "A:0:2:,B:0:0:,C:0:5:" << 1 << true << "A;이름A;;;100;;2; |+| C;이름C;;;100;;5;" << 4
            << "";
        // With the default quantity 0 the ticks decide and not the quantities: A and C are ticked
        // and come back with 0, while B is left out in spite of its 3.
        QTest::newRow("ticked rows, default quantity 0")
            << "multi defq0" << "A:0:0:1,B:0:3:,C:0:0:1" << 1 << true << "A;이름A;;;100;;0; |+| C;이름C;;;100;;0;"
            << 4 << "";
        // When no row has a quantity, a multi-pick falls back to the active row and gives it the
        // quantity 1.
        QTest::newRow("no quantity: the active row")
            << "multi" << "A:12::,B:12::" << 2 << true << "B;이름B;;;100;;1;" << 2 << "";
        // In box mode the fallback is one box, so the pack quantity 12 is handed back; the next
        // row switches that rule off and gets 1 again.
        QTest::newRow("no quantity, box mode: one box")
            << "multi box" << "A:12::,B:12::" << 2 << true << "B;이름B;;;100;;12;" << 2 << "";
        QTest::newRow("no quantity, box mode without one-box rule")
            << "multi box noonebox" << "A:12::,B:12::" << 2 << true << "B;이름B;;;100;;1;" << 2 << "";
        // One negative quantity refuses the whole choice, including A in front of it, so the user
        // never gets a part of what was entered.
        QTest::newRow("negative quantity refuses all")
            << "multi nominus" << "A:0:2:,B:0:-1:,C:0:5:" << 1 << false << "" << -7
            << "수량에 마이너스를 입력할 수 없습니다.";
        QTest::newRow("negative quantity allowed") << "multi" << "A:0:2:,B:0:-1:" << 1 << true
                                                   << "A;이름A;;;100;;2; |+| B;이름B;;;100;;-1;" << 3 << "";
        QTest::newRow("single pick, negative refused")
            << "nominus" << "A:0:-2:" << 1 << false << "" << -7 << "수량에 마이너스를 입력할 수 없습니다.";
        // The products outside their closed time are still handed back, and the message gives both
        // numbers: 2 chosen, 1 left out. When none remains, as in the next row, the choice is
        // refused.
        QTest::newRow("order time: one of two left out")
            << "multi staff limited=A" << "A:0:2:,C:0:5:" << 1 << true << "C;이름C;;;100;;5;" << 3
            << "선택한 상품(총 2건) 중 1건의 상품은 제한시간에 포함되어 등록 할 수 없습니다.";
        QTest::newRow("order time: all left out")
            << "multi staff limited=A" << "A:0:2:" << 1 << false << "" << -7
            << "선택한 상품(총 1건) 중 1건의 상품은 제한시간에 포함되어 등록 할 수 없습니다.";
        QTest::newRow("order time: not checked without staff sign-in")
            << "multi limited=A" << "A:0:2:" << 1 << true << "A;이름A;;;100;;2;" << 2 << "";
        // A window that could not be read (its read told it): nothing handed back, and no
        // product said to be inside its window.
        QTest::newRow("order time not read: nothing of a multi-pick")
            << "multi staff unread=C" << "A:0:2:,C:0:5:" << 1 << false << "" << -7 << "";
        QTest::newRow("order time not read: the active row")
            << "multi staff unread=B" << "A:0::,B:0::" << 2 << false << "" << -7 << "";
        QTest::newRow("order time not read: single pick")
            << "staff unread=A" << "A:0::" << 1 << false << "" << -7 << "";
    }
    void choose() {
        QFETCH(QString, options);
        QFETCH(QString, rows);
        QFETCH(int, active);
        QFETCH(bool, chosen);
        QFETCH(QString, result);
        QFETCH(int, lastRow);
        QFETCH(QString, box);
        ProdPickList list(sp);
        list.settings.iMultiPick = options.contains(QLatin1String("multi")) ? 1 : 0;
        // The options are found as parts of the text, and "noonebox" contains "box" too, so it
        // switches box mode on by itself.
        list.boxMode = options.contains(QLatin1String("box"));
        list.defaultQty0 = options.contains(QLatin1String("defq0"));
        list.noMinusQty = options.contains(QLatin1String("nominus"));
        list.oneBoxProc = !options.contains(QLatin1String("noonebox"));
        list.staffLoginAllowed = options.contains(QLatin1String("staff"));
        // Takes the text between "limited=" and the next space. Without the option this is empty
        // and matches no row, as every row has a code.
        const QString limitedCode = options.section(QLatin1String("limited="), 1).section(QLatin1Char(' '), 0, 0);
        const QString unreadCode = options.section(QLatin1String("unread="), 1).section(QLatin1Char(' '), 0, 0);
        // Stands in for the read of the order times, so closed, unread and open products can be
        // tried without a server or a clock.
        list.orderTimeLimited = [&](const QString& code, bool) {
            return code == limitedCode ? OrderTime::Closed : code == unreadCode ? OrderTime::NotRead : OrderTime::Open;
        };
        QStringList specs;
        // Cuts "A:12:5:1" down to "A:12", because Rows takes everything behind the first colon as
        // the pack quantity. Quantity and mark are written separately below.
        for (const QString& r : rows.split(QLatin1Char(','))) specs << r.section(QLatin1Char(':'), 0, 1);
        Rows(list, specs);
        const QStringList rowList = rows.split(QLatin1Char(','));
        for (int r = 1; r <= rowList.size(); ++r) {
            sp->Model()->SetText(kColQty, r, rowList[r - 1].section(QLatin1Char(':'), 2, 2));
            sp->Model()->SetText(kColMark, r, rowList[r - 1].section(QLatin1Char(':'), 3, 3));
        }
        // Values from before the call, to show what a refusal does with each: the text must be
        // emptied, the last row must not be touched.
        QString got = QStringLiteral("previous");
        int last = -7;
        QCOMPARE(list.Choose(active, got, last) == ProdPickList::kChosen, chosen);
        QCOMPARE(got, Recs(result));
        QCOMPARE(last, lastRow);
        QCOMPARE(Env().messages->boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) QCOMPARE(Env().messages->boxes[0].text, box);
    }

    void chooseOnEmptyList() {
        ProdPickList list(sp);
        QString got;
        int last = 0;
        // The active row 1 does not exist in a grid without rows; the choice has to notice this
        // itself and refuse with a message.
        QCOMPARE(list.Choose(1, got, last), ProdPickList::kRefused);
        QCOMPARE(Env().messages->boxes.value(0).text, QStringLiteral("리스트에서 자료를 선택하세요."));
    }

    // A set in a multi-pick whose sets are refused adds no empty record between the others.
    void refusedSetInMultiPick() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        ProdPickList list(sp);
        list.officeCode = 1;
        list.settings.iMultiPick = 1;
        list.settings.iSetRefuse = 1;
        FillFromCatalogue(list, QStringLiteral("set"), {});
        // In the grid the set stands between the two products, the place where an empty record
        // would leave two joints in a row.
        for (const char* c : {"QP01", "QP04", "QP03"}) sp->Model()->SetText(kColQty, RowOf(list, QLatin1String(c)), "1");
        QString got;
        int last = 0;
        QCOMPARE(list.Choose(1, got, last), ProdPickList::kChosen);
        const QList<QStringList> recs = SplitProdPicks(got.section(NUL, 0, 0), got.section(NUL, 1));
        QCOMPARE(recs.size(), 2);
        QCOMPARE(recs[0][0], QStringLiteral("QP01"));
        QCOMPARE(recs[1][0], QStringLiteral("QP03"));
        // Two joints with nothing between them would show as separator, NUL, separator. The split
        // passes over records without a code, so only the raw text can prove this.
        QVERIFY(!got.contains(ProdPickSeparator() + QString(NUL) + ProdPickSeparator()));
        // The user is told about the refused set once, and the choice still succeeds with the
        // other two.
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // A set whose components cannot be read ends a multi-pick with nothing handed back (not the
    // other products without it); the read's box is the one box.
    void setComponentsNotReadInMultiPick() {
        REQUIRE_SERVER();
        QVERIFY(prodfixture::Connect());
        ProdPickList list(sp);
        list.officeCode = 1;
        list.settings.iMultiPick = 1;
        FillFromCatalogue(list, QStringLiteral("set"), {});
        for (const char* c : {"QP01", "QP04", "QP03"}) sp->Model()->SetText(kColQty, RowOf(list, QLatin1String(c)), "1");
        // Set after the catalogue was read, so only the read of the set's components fails. QP01
        // stands before the set and is collected by then, yet it must not be handed back.
        db::gConn[0]->SetFaultHook([](const QString& sql) { return sql.startsWith(QLatin1String("SELECT s.pscode")) ? 1146u : 0u; });
        QString got = QStringLiteral("previous");
        int last = -7;
        const ProdPickList::ChooseOutcome outcome = list.Choose(1, got, last);
        db::gConn[0]->SetFaultHook(nullptr);
        // Differs from a refused set, which is left out while the rest is handed back: here the
        // choice as a whole is refused, the text emptied and the last row left alone.
        QCOMPARE(outcome, ProdPickList::kRefused);
        QCOMPARE(got, QString());
        QCOMPARE(last, -7);
        QCOMPARE(Env().messages->boxes.size(), 1);
    }
};

// The moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header; Qt Test finds the private slots through the meta-object it holds.
ORDAVO_TEST_MAIN(TestProdPick)
#include "tst_prodpick.moc"
