// Line edits of the subscribers' layouts, offscreen against the test server: the daycare layout's
// shipping kind and daycare centre (one per order, copied to every line and stored with it, and
// asked first where it would replace lens data), the lens order button, submitted orders that go back to draft after a question, the column-lock
// list's locks, the quantity modes of a picked and a loaded line, box-only products and boxes of
// less than one piece, and the product a typed norm (규격) picks.
// The site search, the product search and the lens dialog are answered by fakes.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include "LineEntryKit.h"
#include "OrderWindowKit.h"
#include "controls/FindBoxFinders.h"
#include "controls/TextFormat.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/cMySQL.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "shell/AppWindows.h"
#include "shell/FrmLogin.h"
#include "shell/modFrmCtrl.h"
#include "shell/modMain.h"
#include "support/TestSupport.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;

namespace {

const long kOrd = 9311;

QString Cell(grid::SpreadGrid* sp, int col, int row) { return grid::GetCellText(sp, col, row); }

bool Locked(grid::SpreadGrid* sp, int col, int row) {
    sp->setCol(col);
    sp->setRow(row);
    return sp->Lock();
}

int Back(grid::SpreadGrid* sp, int col, int row) {
    sp->setCol(col);
    sp->setRow(row);
    return sp->BackColor();
}

// The site and product searches answer from a script and record what they were asked.
struct Finders : controls::FindBoxFinders {
    QString siteCode, siteRest;
    QStringList siteParams;
    QList<QStringList> products;  // the picked records of the next product search
    int productSearches = 0;
    QString FindConstSite(const QString&, QString& code, QWidget*, int, bool, const QString& param, QWidget*,
                          bool) override {
        siteParams << param;
        code = siteCode;
        return siteRest;
    }
    QString FindProduct(const QString&, QString& code, QWidget*, int, bool, bool, const QString&, QWidget*) override {
        ++productSearches;
        QStringList recs;
        for (const QStringList& r : products) recs << order::MakeProdPickRec(r);
        const QString all = recs.join(QString(QChar(u'\0')) + order::ProdPickSeparator());
        code = all.section(QChar(u'\0'), 0, 0);
        return all.section(QChar(u'\0'), 1);
    }
};
Finders* gFinders = nullptr;

// The lens dialog: shows nothing, records what it was given and hands back a scripted text.
struct LensDialog : QDialog, LensOrderDialog {
    static inline QStringList shown;  // "data|editable" of each show
    static inline QString answer;
    QString data;
    bool editable = false;
    QWidget* Widget() override { return this; }
    void DispData(const QString& lensData, bool canEdit) override {
        data = lensData;
        editable = canEdit;
    }
    QString LensData() const override { return editable ? answer : QString(); }
    int exec() override {
        shown << data + QLatin1Char('|') + (editable ? QStringLiteral("1") : QStringLiteral("0"));
        return 0;
    }
};

QString Lines(const QString& columns) {
    return TestServer::Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', %1) ORDER BY seq SEPARATOR ',') "
                                             "FROM tallyn_hanbit.ordbook_d WHERE ordno = %2")
                                  .arg(columns)
                                  .arg(kOrd));
}

QStringList Texts() {
    QStringList l;
    for (const testing::Box& b : Env().messages->boxes) l << b.text;
    return l;
}

void SetList(const char* key, const QString& ids) {
    platform::SetConfigValue(QStringLiteral("subscribers"), QString::fromLatin1(key), ids);
}

}  // namespace

class TestLineEdits : public QObject {
    Q_OBJECT

    long maxOrdNo_ = 0;

    // The order kOrd of customer 000001 with three lines, in state; then the sign-in and the order
    // shown.
    FrmMain* ShowTestOrder(int state = 0, int route = 1) {
        TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, ocode, ccode) "
            "VALUES (%1, 1, %2, %3, CURDATE(), 1, '000001')").arg(kOrd).arg(route).arg(state));
        TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price, bigo) VALUES "
            "(%1, 1, 1, 'A00001', '가나다 볼펜', '0.5mm 흑색', 10, 1250, ''), "
            "(%1, 2, 2, 'A00003', '무농약 쌀', '10kg', 2, 32000, 'R;-1.25'), "
            "(%1, 3, 3, 'A00002', 'O''Neil 노트', 'A4 ''줄''', 5, 800, '')").arg(kOrd));
        FrmMain* m = testing::SignInToOrderWindow(QStringLiteral("KANA"), QStringLiteral("1234"));
        if (!m) return nullptr;
        m->ShowOrder(kOrd);
        Env().messages->boxes.clear();
        Env().messages->floats.clear();
        return m->ShownOrdNo() == kOrd && m->spDetail()->MaxRows() == 4 ? m : nullptr;
    }

    void Drop() {
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(maxOrdNo_));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1 OR ordno > %2").arg(kOrd).arg(maxOrdNo_));
    }

  private slots:
    void initTestCase() {
        shell::SetMainWindowFactory([] { return new FrmMain; });
        auto f = std::make_unique<Finders>();
        gFinders = f.get();
        controls::SetFindBoxFinders(std::move(f));
        SetLensOrderDialogFactory([] { return new LensDialog; });
    }
    void cleanupTestCase() {
        controls::SetFindBoxFinders(nullptr);
        SetLensOrderDialogFactory(nullptr);
    }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        *gFinders = Finders();
        LensDialog::shown.clear();
        LensDialog::answer.clear();
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno = %1").arg(kOrd));
        TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd));
        maxOrdNo_ = TestServer::Scalar(QStringLiteral("SELECT IFNULL(MAX(ordno), 0) FROM tallyn_hanbit.ordbook_m")).toLong();
    }
    void cleanup() {
        testing::CloseAllWindows();
        if (TestServer::Promised()) {
            Drop();
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.constrt WHERE code = 93"));
            TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options WHERE optname = 'ON주문시박스관리'"));
        }
    }

    // The daycare layout: shipping kind 1 on the first line opens its daycare-centre cell and goes
    // to every line; the centre picked on the first line is stored with every line, one of
    // another customer is refused, the choice of no site clears it, and one picked on a later
    // line gives way to the first line's. A product picked later takes the first line's values.
    void daycareShipKindAndCentre() {
        SetList(lists::kIndustry29, QStringLiteral("hanbit"));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.constrt (code, ocode, ccode, constname) VALUES (93, 1, '000002', '남의 어린이집')")));
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        QVERIFY(Locked(d, dc::Nursery, 1));

        testing::ReportCellEdit(m, dc::ShipKind, 1, QStringLiteral("1"));
        QCOMPARE(Texts(), QStringList());
        QVERIFY(!Locked(d, dc::Nursery, 1));
        QCOMPARE(Back(d, dc::Nursery, 1), grid::GetNormalBackColor());
        QCOMPARE(Cell(d, dc::ShipKind, 3), QStringLiteral("1"));
        QCOMPARE(Lines(QStringLiteral("shipping_gubun")), QStringLiteral("1,1,1"));
        // The same kind again changes no line: it is no refusal, and the lines keep it.
        testing::ReportCellEdit(m, dc::ShipKind, 1, QStringLiteral("1"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(Lines(QStringLiteral("shipping_gubun")), QStringLiteral("1,1,1"));

        gFinders->siteCode = QStringLiteral("2");
        gFinders->siteRest = QStringLiteral("O'Kids 어린이집") + QChar(u'\0') + QStringLiteral("메모");
        testing::ReportCellEdit(m, dc::Nursery, 1, QStringLiteral("kids"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(gFinders->siteParams, QStringList{QStringLiteral("000001") + QChar(u'\0') + db::gsCustName});
        QCOMPARE(Lines(QStringLiteral("nursery_code, bigo")),
                 QStringLiteral("2|O'Kids 어린이집,2|O'Kids 어린이집,2|O'Kids 어린이집"));
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(Cell(d, dc::NurseryCode, r), QStringLiteral("2"));
            QCOMPARE(Cell(d, dc::Nursery, r), QStringLiteral("O'Kids 어린이집"));
            QCOMPARE(Cell(d, dc::Remark, r), QStringLiteral("O'Kids 어린이집"));
        }

        // Another customer's site, and a search that picked nothing: the cell goes back.
        gFinders->siteCode = QStringLiteral("93");
        testing::ReportCellEdit(m, dc::Nursery, 1, QStringLiteral("남의"));
        QCOMPARE(Texts(), QStringList{QStringLiteral("해당 거래처의 현장이 아닙니다.")});
        gFinders->siteCode.clear();
        testing::ReportCellEdit(m, dc::Nursery, 1, QStringLiteral("없는"));
        QCOMPARE(Cell(d, dc::Nursery, 1), QStringLiteral("O'Kids 어린이집"));
        QCOMPARE(Cell(d, dc::NurseryCode, 1), QStringLiteral("2"));
        QCOMPARE(Lines(QStringLiteral("nursery_code")), QStringLiteral("2,2,2"));

        // A centre picked on a later line: every line keeps the first line's.
        gFinders->siteCode = QStringLiteral("1");
        gFinders->siteRest = QStringLiteral("햇살 어린이집");
        testing::ReportCellEdit(m, dc::Nursery, 3, QStringLiteral("햇살"));
        QCOMPARE(Cell(d, dc::Nursery, 3), QStringLiteral("O'Kids 어린이집"));
        QCOMPARE(Lines(QStringLiteral("nursery_code")), QStringLiteral("2,2,2"));

        // No site: the name and the remark emptied on every line, site code 0 stored.
        gFinders->siteCode = QStringLiteral("0");
        gFinders->siteRest.clear();
        testing::ReportCellEdit(m, dc::Nursery, 1, QString());
        QCOMPARE(Lines(QStringLiteral("nursery_code, bigo")), QStringLiteral("0|,0|,0|"));
        QCOMPARE(Cell(d, dc::Nursery, 2), QString());
        QCOMPARE(Cell(d, dc::Remark, 2), QString());
        QCOMPARE(Cell(d, dc::NurseryCode, 3), QStringLiteral("0"));

        // A new line, the free-text item too, carries the order's shipping kind and centre.
        gFinders->siteCode = QStringLiteral("1");
        gFinders->siteRest = QStringLiteral("햇살 어린이집");
        testing::ReportCellEdit(m, dc::Nursery, 1, QStringLiteral("햇살"));
        gFinders->products = {{QStringLiteral("000000"), QStringLiteral("기타 품목"), QString(), QString(),
                               QStringLiteral("500"), QString(), QStringLiteral("2")}};
        testing::ReportCellEdit(m, dc::Name, 4, QStringLiteral("기타"));
        QCOMPARE(Texts(), QStringList{QStringLiteral("해당 거래처의 현장이 아닙니다.")});
        QCOMPARE(Lines(QStringLiteral("pcode, shipping_gubun, nursery_code, bigo")),
                 QStringLiteral("A00001|1|1|햇살 어린이집,A00003|1|1|햇살 어린이집,A00002|1|1|햇살 어린이집,"
                                "000000|1|1|햇살 어린이집"));
    }

    // The daycare layout's order list names each order's centre: when the centres cannot be read
    // the list keeps the rows it showed (with their centres), and the failed read shows its one box.
    void daycareListCentresUnread() {
        SetList(lists::kIndustry29, QStringLiteral("hanbit"));
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_d SET nursery_code = 2 WHERE ordno = %1")
                                     .arg(kOrd)));
        m->btnQuery_Click();
        const int row = m->ListRowOf(kOrd);
        QVERIFY(row > 0);
        QCOMPARE(grid::GetCellText(m->spMaster(), 9, row), QStringLiteral("O'Kids 어린이집"));
        Env().messages->boxes.clear();
        db::gConn[0]->SetFaultHook([](const QString& sql) -> unsigned { return sql.contains("FROM constrt") ? 1146 : 0; });
        m->btnQuery_Click();
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Texts().size(), 1);
        QVERIFY2(Texts()[0].startsWith(db::cMySQL::ReadFailedText()), qPrintable(Texts()[0]));
        QCOMPARE(m->ListRowOf(kOrd), row);
        QCOMPARE(grid::GetCellText(m->spMaster(), 9, row), QStringLiteral("O'Kids 어린이집"));
    }

    // Both the daycare layout and the lens rule: the lines' remark holds their lens data, which
    // a centre's name would replace. The pick asks first, naming how many lines hold lens data;
    // No stores nothing and the lines keep their lens data; Yes stores the centre, and each line
    // shows what is stored (its lens data now the centre's name, its button marked).
    void daycareCentreOverLensData_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void daycareCentreOverLensData() {
        QFETCH(bool, yes);
        SetList(lists::kIndustry29, QStringLiteral("hanbit"));
        SetList(lists::kLensOrder, QStringLiteral("hanbit"));
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        testing::ReportCellEdit(m, dc::ShipKind, 1, QStringLiteral("1"));
        QCOMPARE(Texts(), QStringList());
        const QString centre = QStringLiteral("O'Kids 어린이집");
        gFinders->siteCode = QStringLiteral("2");
        gFinders->siteRest = centre;
        Env().messages->answers = {yes ? platform::vbYes : platform::vbNo};
        testing::ReportCellEdit(m, dc::Nursery, 1, QStringLiteral("kids"));
        QCOMPARE(Texts(), QStringList{QStringLiteral("렌즈주문 내용이 저장된 품목이 1건 있습니다.\r\n어린이집을 지정하면 이 "
                                                     "품목의 렌즈주문 내용은 지워지고, 비고에 어린이집 이름이 저장됩니다."
                                                     "\r\n\r\n계속하시겠습니까?")});
        const QString stored = Lines(QStringLiteral("bigo"));
        QCOMPARE(stored, yes ? QStringList(3, centre).join(QLatin1Char(',')) : QStringLiteral(",R;-1.25,"));
        for (int r = 1; r <= 3; ++r) {
            const QString lens = stored.section(QLatin1Char(','), r - 1, r - 1);
            QCOMPARE(Cell(d, dc::LensData, r), lens);
            QCOMPARE(Cell(d, dc::Nursery, r), yes ? centre : QString());
            d->setCol(dc::Remark);
            d->setRow(r);
            QCOMPARE(d->TypeButtonText(), lens.isEmpty() ? QStringLiteral("렌즈주문") : QStringLiteral("렌즈주문(O)"));
        }
    }

    // The lens button: on the input row only a notice; on a line the dialog edits the line's lens
    // data, which is stored in its remark with a notice; a received order or one written
    // elsewhere opens it read-only and stores nothing.
    void lensButton_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("notice");
        QTest::newRow("draft") << 0 << 1 << QString();
        QTest::newRow("received") << 2 << 1
                                  << "접수마감한 자료는 추가나 수정을 할 수 없습니다.\r\n단지, 확인만 가능합니다.";
        QTest::newRow("written elsewhere") << 0 << 0
                                           << "온라인주문서에서 등록한 건이 아니면 수정을 할 수 없습니다.\r\n단지, 확인만 가능합니다.";
    }
    void lensButton() {
        QFETCH(int, state);
        QFETCH(int, route);
        QFETCH(QString, notice);
        SetList(lists::kLensOrder, QStringLiteral("hanbit"));
        FrmMain* m = ShowTestOrder(state, route);
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        m->spDetail_ButtonClicked(dc::Remark, 4, 0);
        QCOMPARE(Texts(), QStringList{QStringLiteral("상품을 먼저 입력하세요.")});
        QVERIFY(LensDialog::shown.isEmpty());
        Env().messages->boxes.clear();

        LensDialog::answer = QStringLiteral("L;-2.00;O'Brien");
        m->spDetail_ButtonClicked(dc::Remark, 2, 0);
        const bool editable = notice.isEmpty();
        QCOMPARE(Texts(), editable ? QStringList() : QStringList{notice});
        QCOMPARE(LensDialog::shown, QStringList{QStringLiteral("R;-1.25|") + (editable ? "1" : "0")});
        QCOMPARE(Lines(QStringLiteral("bigo")), editable ? QStringLiteral(",L;-2.00;O'Brien,") : QStringLiteral(",R;-1.25,"));
        QCOMPARE(Env().messages->floats, editable ? QStringList{QStringLiteral("자료를 저장하였습니다.")} : QStringList());
        QCOMPARE(Cell(d, dc::LensData, 2), editable ? QStringLiteral("L;-2.00;O'Brien") : QStringLiteral("R;-1.25"));
        d->setCol(dc::Remark);
        d->setRow(2);
        QCOMPARE(d->TypeButtonText(), QStringLiteral("렌즈주문(O)"));
        // Another column's button is not the lens button.
        m->spDetail_ButtonClicked(dc::Name, 2, 0);
        QCOMPARE(LensDialog::shown.size(), 1);
    }

    // The lens data and the remark go to the line's remark column, which the window reads once:
    // lens data longer than the column holds is refused with a message and nothing is stored (the
    // server would cut it unseen), and the remark cell takes no more than the column holds.
    void lensDataHeldByItsColumn_data() {
        QTest::addColumn<int>("column");
        QTest::newRow("255 characters") << 255;
        QTest::newRow("column narrowed to 20") << 20;
    }
    void lensDataHeldByItsColumn() {
        QFETCH(int, column);
        const auto widen = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_d MODIFY bigo VARCHAR(255) NOT NULL DEFAULT ''"));
        });
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_d MODIFY bigo VARCHAR(%1) NOT NULL "
                                                "DEFAULT ''")
                                     .arg(column)));
        SetList(lists::kLensOrder, QStringLiteral("hanbit"));
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        d->setCol(dc::Remark);
        d->setRow(1);
        QCOMPARE(d->TypeMaxEditLen(), std::min(column, 100));
        LensDialog::answer = QStringLiteral("L;-2.00;") + QString(column - 7, QLatin1Char('x'));
        m->spDetail_ButtonClicked(dc::Remark, 2, 0);
        QCOMPARE(Texts(), QStringList{QStringLiteral("렌즈주문 내용이 너무 길어 저장할 수 없습니다.\r\n\r\n최대 %1자까지 "
                                                     "저장할 수 있으며, 입력한 내용은 %2자입니다.")
                                          .arg(column)
                                          .arg(column + 1)});
        QCOMPARE(Lines(QStringLiteral("bigo")), QStringLiteral(",R;-1.25,"));
        QCOMPARE(Cell(d, dc::LensData, 2), QStringLiteral("R;-1.25"));
        Env().messages->boxes.clear();
        LensDialog::answer.chop(1);
        m->spDetail_ButtonClicked(dc::Remark, 2, 0);
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(Lines(QStringLiteral("bigo")), QStringLiteral(",") + LensDialog::answer + QStringLiteral(","));
    }

    // Where the remark column's size could not be read as the window started, a remark is not
    // sent without it: the edit reads it first and cuts what the column cannot hold, with the
    // notice, and the cell shows what is stored. Lens data is held to the size the same way: what
    // the column cannot hold is refused with its message and nothing is stored.
    void remarkSizeReadAtTheEdit_data() {
        QTest::addColumn<bool>("lens");
        QTest::newRow("remark") << false;
        QTest::newRow("lens data") << true;
    }
    void remarkSizeReadAtTheEdit() {
        QFETCH(bool, lens);
        const auto restore = qScopeGuard([] {
            shell::SetMainWindowFactory([] { return new FrmMain; });
            for (const auto& c : db::gConn)
                if (c) c->SetFaultHook(nullptr);
            TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_d MODIFY bigo VARCHAR(255) NOT NULL DEFAULT ''"));
        });
        QVERIFY(TestServer::Exec(QStringLiteral("ALTER TABLE tallyn_hanbit.ordbook_d MODIFY bigo VARCHAR(20) NOT NULL DEFAULT ''")));
        if (lens) SetList(lists::kLensOrder, QStringLiteral("hanbit"));
        // The window is made on the session the sign-in opened, where the sizes' read is refused.
        testing::RefuseSizesAtStart();
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        for (const auto& c : db::gConn)
            if (c) c->SetFaultHook(nullptr);
        grid::SpreadGrid* d = m->spDetail();
        const QString typed = QString(30, QChar(u'가'));
        if (lens) {
            LensDialog::answer = typed;
            m->spDetail_ButtonClicked(dc::Remark, 2, 0);
            QCOMPARE(Texts(), QStringList{QStringLiteral("렌즈주문 내용이 너무 길어 저장할 수 없습니다.\r\n\r\n최대 20자까지 "
                                                         "저장할 수 있으며, 입력한 내용은 30자입니다.")});
            QCOMPARE(Lines(QStringLiteral("bigo")), QStringLiteral(",R;-1.25,"));
            QCOMPARE(Cell(d, dc::LensData, 2), QStringLiteral("R;-1.25"));
            return;
        }
        testing::ReportCellEdit(m, dc::Remark, 1, typed);
        QCOMPARE(Lines(QStringLiteral("bigo")), typed.left(20) + QStringLiteral(",R;-1.25,"));
        QCOMPARE(Cell(d, dc::Remark, 1), typed.left(20));
        QCOMPARE(Texts(), QStringList{controls::CutNotice(20)});
        d->setCol(dc::Remark);
        d->setRow(1);
        QCOMPARE(d->TypeMaxEditLen(), 20);
    }

    // A submitted order of the subscribers whose changed orders go back to draft: a changed
    // quantity and an added line each ask first; No changes nothing, Yes saves and sets the
    // order back to 작성.
    void submittedOrderBackToDraft() {
        SetList(lists::kOneId, QStringLiteral("hanbit_ord"));
        FrmMain* m = ShowTestOrder(1);
        QVERIFY(m);
        QVERIFY(m->optState(1)->isChecked());
        grid::SpreadGrid* d = m->spDetail();
        const auto ordState = [] {
            return TestServer::Scalar(QStringLiteral("SELECT ordstate FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd));
        };
        const QString change = QStringLiteral("정말 수정하시겠습니까?\r\n\r\n※주문내역 수정시 진행상태가 작성상태로 변경됩니다. "
                                              "확인 후 다시 신청처리바랍니다.");
        Env().messages->answers = {platform::vbNo};
        testing::ReportCellEdit(m, dc::Qty, 1, QStringLiteral("7"));
        QCOMPARE(Texts(), QStringList{change});
        QCOMPARE(Env().messages->boxes.first().defaultButton(), 1);  // No
        QCOMPARE(Cell(d, dc::Qty, 1), QStringLiteral("10"));
        QCOMPARE(Lines(QStringLiteral("CAST(ordqnt AS DOUBLE)")), QStringLiteral("10,2,5"));
        QCOMPARE(ordState(), QStringLiteral("1"));

        Env().messages->answers = {platform::vbYes};
        testing::ReportCellEdit(m, dc::Qty, 1, QStringLiteral("7"));
        QCOMPARE(Texts().value(1), change);
        QCOMPARE(Lines(QStringLiteral("CAST(ordqnt AS DOUBLE)")), QStringLiteral("7,2,5"));
        QCOMPARE(ordState(), QStringLiteral("0"));
        QVERIFY(m->optState(0)->isChecked());

        // Submitted again: a new line asks before the search.
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 1 WHERE ordno = %1").arg(kOrd)));
        m->ShowOrder(kOrd);
        QVERIFY(m->optState(1)->isChecked());
        Env().messages->boxes.clear();
        gFinders->products = {{QStringLiteral("A00005"), QStringLiteral("유기농 우유"), QStringLiteral("1L"), QString(),
                               QStringLiteral("2400"), QStringLiteral("개"), QStringLiteral("3")}};
        const QString add = QStringLiteral("정말 추가하시겠습니까?\r\n\r\n※주문내역 추가시 진행상태가 작성상태로 변경됩니다. "
                                           "확인 후 다시 신청처리바랍니다.");
        Env().messages->answers = {platform::vbNo};
        testing::ReportCellEdit(m, dc::Name, 4, QStringLiteral("우유"));
        QCOMPARE(Texts(), QStringList{add});
        QCOMPARE(gFinders->productSearches, 0);
        QCOMPARE(Cell(d, dc::Name, 4), QString());
        Env().messages->answers = {platform::vbYes};
        testing::ReportCellEdit(m, dc::Name, 4, QStringLiteral("우유"));
        QCOMPARE(Texts().value(1), add);
        QCOMPARE(Lines(QStringLiteral("pcode")), QStringLiteral("A00001,A00003,A00002,A00005"));
        QCOMPARE(ordState(), QStringLiteral("0"));
        QVERIFY(m->optState(0)->isChecked());

        // A draft order asks nothing.
        Env().messages->boxes.clear();
        testing::ReportCellEdit(m, dc::Qty, 2, QStringLiteral("4"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(Lines(QStringLiteral("CAST(ordqnt AS DOUBLE)")), QStringLiteral("7,4,5,3"));

        // A stored line of a submitted order that takes the free-text item is not asked about.
        QVERIFY(TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET ordstate = 1 WHERE ordno = %1").arg(kOrd)));
        m->ShowOrder(kOrd);
        QVERIFY(m->optState(1)->isChecked());
        Env().messages->boxes.clear();
        Env().messages->answers = {platform::vbNo};
        gFinders->products = {{QStringLiteral("000000"), QStringLiteral("기타 품목"), QString(), QString(),
                               QStringLiteral("500"), QString(), QStringLiteral("2")}};
        testing::ReportCellEdit(m, dc::Name, 2, QStringLiteral("기타"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(Cell(d, dc::PCode, 2), QStringLiteral("000000"));
        QCOMPARE(Lines(QStringLiteral("pcode")), QStringLiteral("A00001,000000,A00002,A00005"));
    }

    // The server refuses to send the submitted order back to draft: a changed line is then not
    // sent at all (one box, the order stays 신청 with its lines); an added line is stored before
    // the order is sent back, and its one box says that the line is stored and the state is not.
    void refusedBackToDraft() {
        SetList(lists::kOneId, QStringLiteral("hanbit_ord"));
        FrmMain* m = ShowTestOrder(1);
        QVERIFY(m);
        QVERIFY(m->optState(1)->isChecked());
        const auto ordState = [] {
            return TestServer::Scalar(QStringLiteral("SELECT ordstate FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd));
        };
        QVERIFY(TestServer::Exec(QStringLiteral(
            "CREATE TRIGGER tallyn_hanbit.refuse_state BEFORE UPDATE ON tallyn_hanbit.ordbook_m FOR EACH ROW "
            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'state locked'")));
        const auto drop = qScopeGuard([] { TestServer::Exec(QStringLiteral("DROP TRIGGER IF EXISTS tallyn_hanbit.refuse_state")); });
        Env().messages->yesToQuestions = true;
        const auto noYes = qScopeGuard([] { Env().messages->yesToQuestions = false; });
        Env().messages->boxes.clear();
        testing::ReportCellEdit(m, dc::Qty, 1, QStringLiteral("7"));
        QApplication::processEvents();
        QStringList told = Texts().mid(1);  // after the question
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("변경한 내용은 저장되지 않았습니다.")), qPrintable(told[0]));
        QCOMPARE(Lines(QStringLiteral("CAST(ordqnt AS DOUBLE)")), QStringLiteral("10,2,5"));
        QCOMPARE(Cell(m->spDetail(), dc::Qty, 1), QStringLiteral("10"));
        QCOMPARE(ordState(), QStringLiteral("1"));

        Env().messages->boxes.clear();
        gFinders->products = {{QStringLiteral("A00005"), QStringLiteral("유기농 우유"), QStringLiteral("1L"), QString(),
                               QStringLiteral("2400"), QStringLiteral("개"), QStringLiteral("3")}};
        testing::ReportCellEdit(m, dc::Name, 4, QStringLiteral("우유"));
        QApplication::processEvents();
        told = Texts().mid(1);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("추가한 품목은 저장되었으나 진행상태를 작성으로 바꾸지 못했습니다.\r\n"
                                                   "변경한 내용 중 일부만 저장되었습니다.")),
                 qPrintable(told[0]));
        QCOMPARE(Lines(QStringLiteral("pcode")), QStringLiteral("A00001,A00003,A00002,A00005"));
        QCOMPARE(ordState(), QStringLiteral("1"));
        QTRY_VERIFY(m->optState(1)->isChecked());
    }

    // The column-lock list: after a saved edit the quantity column is locked on every line and,
    // on the edited line, the boxes (or with box handling the pieces); a new line gets the same.
    void columnLockAfterSave() {
        SetList(lists::kColumnLock, QStringLiteral("hanbit"));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('ON주문시박스관리', '1')")));
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        gFinders->products = {{QStringLiteral("A00003"), QStringLiteral("무농약 쌀"), QStringLiteral("10kg"), QString(),
                               QStringLiteral("32000"), QStringLiteral("포"), QStringLiteral("1")}};
        QVERIFY(!Locked(d, dc::Piece, 4));
        testing::ReportCellEdit(m, dc::Name, 4, QStringLiteral("쌀"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(Lines(QStringLiteral("pcode")), QStringLiteral("A00001,A00003,A00002,A00003"));
        QCOMPARE(d->MaxRows(), 5);
        // 1 piece per box: the pieces are locked; the quantity column in every row, the new input row too.
        QVERIFY(Locked(d, dc::Piece, 4));
        QVERIFY(!Locked(d, dc::Box, 4));
        for (int r = 1; r <= 5; ++r) {
            QVERIFY(Locked(d, dc::Qty, r));
            QCOMPARE(Back(d, dc::Qty, r), grid::GetLockBackColor());
        }
        QCOMPARE(Back(d, dc::Piece, 4), grid::GetLockBackColor());
    }

    // The quantity mode of a picked product for the subscribers of the mode list, by the
    // product's pdovratype: boxes only, pieces only, or all three columns open and white. The
    // stored line, loaded again, is locked the same way by its mode.
    void quantityModeOfPick_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("locks");  // boxes, pieces, quantity
        QTest::newRow("boxes only") << "A00002" << "1" << "ULL";
        QTest::newRow("pieces only") << "A00004" << "2" << "LUL";
        QTest::newRow("any unit") << "A00001" << "0" << "UUU";
    }
    void quantityModeOfPick() {
        QFETCH(QString, code);
        QFETCH(QString, mode);
        QFETCH(QString, locks);
        SetList(lists::kDovra, QStringLiteral("hanbit_ord"));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('ON주문시박스관리', '1')")));
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        gFinders->products = {{code, QStringLiteral("상품"), QString(), QString(), QStringLiteral("1000"), QString(),
                               QStringLiteral("10")}};
        testing::ReportCellEdit(m, dc::Name, 4, QStringLiteral("상품"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(Cell(d, dc::DovraType, 4), mode);
        QCOMPARE(Lines(QStringLiteral("pcode, dovratype")).section(QLatin1Char(','), 3), code + QLatin1Char('|') + mode);
        const int cols[3] = {dc::Box, dc::Piece, dc::Qty};
        const auto checkLocks = [&] {
            for (int i = 0; i < 3; ++i) {
                const bool locked = locks.at(i) == QLatin1Char('L');
                QCOMPARE(Locked(d, cols[i], 4), locked);
                if (locked) QCOMPARE(Back(d, cols[i], 4), grid::GetLockBackColor());
                else if (mode == QLatin1String("0")) QCOMPARE(Back(d, cols[i], 4), grid::RGB(255, 255, 255));
            }
        };
        checkLocks();
        if (QTest::currentTestFailed()) return;
        m->ShowOrder(kOrd);
        QCOMPARE(Cell(d, dc::DovraType, 4), mode);
        checkLocks();
    }

    // A stored line given a box-only product (5 pieces a box): its quantity is cut to whole
    // boxes, at least one, and stored together with the product, so that the grid and the order
    // agree.
    void storedLineToBoxOnlyProduct_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("boxes");
        QTest::newRow("below one box") << "2" << "5" << "1";
        QTest::newRow("cut to whole boxes") << "13" << "10" << "2";
        QTest::newRow("whole boxes stay") << "15" << "15" << "3";
    }
    void storedLineToBoxOnlyProduct() {
        QFETCH(QString, stored);
        QFETCH(QString, qty);
        QFETCH(QString, boxes);
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('ON주문시박스관리', '1')")));
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        QVERIFY(TestServer::Exec(
            QStringLiteral("UPDATE tallyn_hanbit.ordbook_d SET ordqnt = %1 WHERE ordno = %2 AND seq = 2").arg(stored).arg(kOrd)));
        m->ShowOrder(kOrd);
        grid::SpreadGrid* d = m->spDetail();
        QCOMPARE(Cell(d, dc::Qty, 2), stored);
        gFinders->products = {{QStringLiteral("A00004"), QStringLiteral("복사용지"), QStringLiteral("A4 80g"), QString(),
                               QStringLiteral("21000"), QStringLiteral("박스"), QStringLiteral("1")}};
        testing::ReportCellEdit(m, dc::Name, 2, QStringLiteral("복사"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(Cell(d, dc::Qty, 2), qty);
        QCOMPARE(Cell(d, dc::Box, 2), boxes);
        QCOMPARE(Cell(d, dc::Piece, 2), QStringLiteral("0"));
        QCOMPARE(Lines(QStringLiteral("pcode, CAST(ordqnt AS DOUBLE)")).section(QLatin1Char(','), 1, 1),
                 QStringLiteral("A00004|") + qty);
    }

    // A product whose box holds half a piece, ordered in whole boxes only: a box count, a piece
    // count and a pick of the product are taken in pieces without a fault, and what the grid shows
    // is stored. The allowance check of a box count runs too (staff-login subscriber).
    void boxOfLessThanAPiece() {
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.options (optname, optvalue) VALUES ('ON주문시박스관리', '1')")));
        platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"), QStringLiteral("hanbit"));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "UPDATE tallyn_hanbit.product_m SET packqnt = 0.5, is_box_only_ord = 1 WHERE code = 'A00001'")));
        const auto restore = qScopeGuard([] {
            TestServer::Exec(QStringLiteral(
                "UPDATE tallyn_hanbit.product_m SET packqnt = 12, is_box_only_ord = 0 WHERE code = 'A00001'"));
        });
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        QVERIFY(db::gbStaffLoginAllowed && !db::gbStaffSpecial);
        grid::SpreadGrid* d = m->spDetail();
        const auto split = [d](int row) {
            return Cell(d, dc::Box, row) + QLatin1Char('/') + Cell(d, dc::Piece, row) + QLatin1Char('/') + Cell(d, dc::Qty, row);
        };
        QCOMPARE(split(1), QStringLiteral("0/10/10"));
        // 4 boxes of half a piece on top of the 10 pieces.
        testing::ReportCellEdit(m, dc::Box, 1, QStringLiteral("4"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(split(1), QStringLiteral("0/12/12"));
        QCOMPARE(Lines(QStringLiteral("CAST(ordqnt AS DOUBLE)")), QStringLiteral("12,2,5"));
        testing::ReportCellEdit(m, dc::Piece, 1, QStringLiteral("3"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(split(1), QStringLiteral("0/3/3"));
        QCOMPARE(Lines(QStringLiteral("CAST(ordqnt AS DOUBLE)")), QStringLiteral("3,2,5"));
        gFinders->products = {{QStringLiteral("A00001"), QStringLiteral("가나다 볼펜"), QStringLiteral("0.5mm 흑색"), QString(),
                               QStringLiteral("1250"), QStringLiteral("자루"), QStringLiteral("3")}};
        testing::ReportCellEdit(m, dc::Name, 4, QStringLiteral("볼펜"));
        QCOMPARE(Texts(), QStringList());
        QCOMPARE(split(4), QStringLiteral("0/3/3"));
        QCOMPARE(Lines(QStringLiteral("pcode, CAST(ordqnt AS DOUBLE)")).section(QLatin1Char(','), 3), QStringLiteral("A00001|3"));
    }

    // The norm column (규격) written directly, as a line edit writes it (inside its action): the
    // product is the one of that name and norm, "000000" when there is none, in the grid and the
    // stored line. A look-up that fails tells nothing about the product: nothing is written, the
    // grid keeps its code, and the edit's one box says the change was not stored.
    void normChoosesProduct_data() {
        QTest::addColumn<QString>("norm");
        QTest::addColumn<bool>("lookupFails");
        QTest::addColumn<QString>("code");  // the line's product afterwards
        QTest::newRow("known") << "10kg" << false << "A00003";
        QTest::newRow("unknown") << "20kg" << false << "000000";
        QTest::newRow("look-up fails") << "20kg" << true << "A00003";
    }
    void normChoosesProduct() {
        QFETCH(QString, norm);
        QFETCH(bool, lookupFails);
        QFETCH(QString, code);
        FrmMain* m = ShowTestOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        // A code the write must replace with the one looked up, or keep when nothing is written.
        d->SetText(dc::PCode, 2, QStringLiteral("X"));
        const QString lookup = QStringLiteral("SELECT code FROM product_m WHERE name");
        const auto undo = qScopeGuard([] {
            if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
        });
        if (lookupFails)
            db::gConn[0]->SetFaultHook(
                [&lookup](const QString& sql) -> unsigned { return sql.startsWith(lookup) ? 1146 : 0; });
        bool stored = false;
        {
            db::Action action;
            stored = m->UpdateDetail(kOrd, 2, dc::Norm, norm, 2);
            action.Finish();
        }
        QCOMPARE(stored, !lookupFails);
        QCOMPARE(Cell(d, dc::PCode, 2), lookupFails ? QStringLiteral("X") : code);
        QCOMPARE(Lines(QStringLiteral("pcode, pnorm")).section(QLatin1Char(','), 1, 1),
                 code + QLatin1Char('|') + (lookupFails ? QStringLiteral("10kg") : norm));
        if (!lookupFails) {
            QCOMPARE(Texts(), QStringList());
            return;
        }
        QCOMPARE(Texts().size(), 1);
        const QString told = Texts()[0];
        QVERIFY2(told.startsWith(QStringLiteral("변경한 내용은 저장되지 않았습니다.")) && told.contains(lookup),
                 qPrintable(told));
    }

};

ORDAVO_TEST_MAIN(TestLineEdits)
#include "tst_lineedits.moc"
