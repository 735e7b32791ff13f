// Korean typed into the order window as users type it: through the input method (ibus-hangul in
// Hangul mode, on a desktop of its own: RealDesktop with HangulInputMethod), which composes each
// syllable before it reaches the box or cell. Whatever follows a syllable still being composed (a
// key, a click on a button or on another cell, the window's close, the program's end), the program
// does not crash, stores the whole text once, and never stores a value the user did not type.
#include <QtTest>
#include <QPushButton>
#include <csignal>

#include "controls/YQText.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "platform/Composition.h"
#include "shell/AppWindows.h"
#include "shell/FrmLogin.h"
#include "shell/modMain.h"
#include "shell/ProgramEnd.h"
#include "support/RealDesktop.h"
#include "support/TestSupport.h"
#include "KeptSignIn.h"
#include "OrderRunKit.h"

using namespace order;
using testing::Env;
using testing::TestServer;
namespace desk = testsupport::desk;

namespace {

const long kOrd = 9317;

QString StoredLine(const QString& column, int seq) {
    return TestServer::Scalar(
        QStringLiteral("SELECT %1 FROM tallyn_hanbit.ordbook_d WHERE ordno = %2 AND seq = %3").arg(column).arg(kOrd).arg(seq));
}

QString StoredMemo() {
    return TestServer::Scalar(QStringLiteral("SELECT bigo FROM tallyn_hanbit.ordbook_m WHERE ordno = %1").arg(kOrd));
}

int Writes(const QStringList& sent, const QString& table) {
    int n = 0;
    for (const QString& s : sent)
        if (s.startsWith(QLatin1String("UPDATE")) && s.contains(table) && s.contains(QLatin1String("bigo"))) ++n;
    return n;
}

}  // namespace

class TestHangulInput : public QObject {
    Q_OBJECT

    QStringList sent_;

    FrmMain* ShowOrder() {
        FrmMain* m = testing::ShowMadeOrder(kOrd, false, QStringLiteral("ordno, seq, parentseq, pcode, pname, ordqnt, price, bigo"),
                                            QStringLiteral("(%1, 1, 1, 'A00001', '가나다 볼펜', 2, 1250, '옛 비고'), "
                                                           "(%1, 2, 2, 'A00002', 'O''Neil 노트', 3, 800, '')"),
                                            3);
        if (!m || !desk::Activate(m)) return nullptr;
        sent_.clear();
        testing::RecordEveryStatement(&sent_);
        return m;
    }

    // What follows the syllable being composed, given as the user gives it.
    static bool Follow(FrmMain* m, const QString& how) {
        if (how == QLatin1String("Enter")) return desk::Keys({QStringLiteral("Return")});
        if (how == QLatin1String("Tab")) return desk::Keys({QStringLiteral("Tab")});
        if (how == QLatin1String("F5")) return desk::Keys({QStringLiteral("F5")});
        if (how == QStringLiteral("click 조회")) return desk::Click(m->btnQuery());
        if (how == QStringLiteral("click 새 주문서")) return desk::Click(m->btnNew());
        if (how == QLatin1String("click another line")) {
            grid::SpreadGrid* d = m->spDetail();
            return desk::ClickCell(d, dc::Name, 2);
        }
        if (how == QLatin1String("title bar close")) return desk::Keys({QStringLiteral("alt+F4")});
        if (how == QLatin1String("SIGTERM")) return ::raise(SIGTERM) == 0;
        return false;
    }

  private slots:
    void initTestCase() {
        QVERIFY2(desk::HangulInputMethod(), "the program runs on a desktop with the Hangul input method");
        shell::SetMainWindowFactory([] { return new FrmMain; });
        shell::CatchEndSignals();
    }
    void init() {
        REQUIRE_SERVER();
        testing::PrepareOrderWindowRun();
        testing::DeleteOrder(kOrd);
        Env().messages->yesToQuestions = true;
    }
    void cleanup() {
        testing::UnhookSessions();
        testing::CloseAllWindows();
        if (TestServer::Promised()) testing::DeleteOrder(kOrd);
    }

    // The order memo typed as 한 and 글 being composed: stored whole, once, whatever follows.
    void memoComposing_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"Tab", "F5", "click 조회", "click 새 주문서", "click another line", "title bar close", "SIGTERM"})
            QTest::newRow(how) << QString::fromUtf8(how);
    }
    void memoComposing() {
        QFETCH(QString, how);
        FrmMain* m = ShowOrder();
        QVERIFY(m);
        QVERIFY(desk::Click(m->htField(5)));
        QTRY_VERIFY(m->htField(5)->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(desk::Type(QStringLiteral("gksrmf")));
        QTRY_COMPARE(platform::Composing(), QStringLiteral("글"));
        QVERIFY(Follow(m, how));
        QTRY_COMPARE(StoredMemo(), QStringLiteral("한글"));
        // The program's end closes the window; where the window stays, it shows what is stored.
        if (testing::OpenMainWindow() && testing::OpenMainWindow()->isVisible() && how != QStringLiteral("click 새 주문서"))
            QTRY_COMPARE(m->htField(5)->Text(), QStringLiteral("한글"));
        desk::Settle(300);
        QCOMPARE(Writes(sent_, QStringLiteral("ordbook_m")), 1);
        QCOMPARE(StoredMemo(), QStringLiteral("한글"));
    }

    // A line's remark typed over (비 and 고 being composed), and a quantity typed over with a
    // syllable being composed: the remark is stored whole once; the quantity, which takes no
    // Hangul, keeps its value (never 0).
    void cellComposing_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        for (const char* how : {"Enter", "F5", "click 조회", "click another line", "title bar close"}) {
            const QString h = QString::fromUtf8(how);
            QTest::addRow("remark, %s", how) << int(dc::Remark) << "qlrh" << h << "bigo" << "비고";
            QTest::addRow("quantity, %s", how) << int(dc::Qty) << "rk" << h << "CAST(ordqnt AS DOUBLE)" << "2";
        }
    }
    void cellComposing() {
        QFETCH(int, col);
        QFETCH(QString, keys);
        QFETCH(QString, how);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        FrmMain* m = ShowOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        QVERIFY(desk::ClickCell(d, col, 1));
        QTRY_VERIFY(d->IsEditing());
        QVERIFY(desk::Type(keys));
        QTRY_VERIFY(!platform::Composing().isEmpty());
        QVERIFY(Follow(m, how));
        QTRY_COMPARE(StoredLine(column, 1), stored);
        desk::Settle(300);
        QCOMPARE(StoredLine(column, 1), stored);
        if (col == dc::Remark) QCOMPARE(Writes(sent_, QStringLiteral("ordbook_d")), 1);
        QVERIFY(!sent_.join(QLatin1Char('\n')).contains(QLatin1String("ordqnt = 0")));
    }

    // Ids and codes (the sign-in boxes, a text box in alphanumeric mode) take the keys as typed in
    // Hangul mode; a box in Hangul mode composes them.
    void idBoxesTakeKeysAsTyped() {
        QVERIFY(shell::Main());
        auto* login = qobject_cast<shell::FrmLogin*>(shell::FindForm(QStringLiteral("FrmLogin")));
        QVERIFY(login);
        QVERIFY(desk::Activate(login));
        for (QLineEdit* box : {login->txtMembID(), login->txtUserID()}) {
            box->clear();
            QVERIFY(desk::Click(box));
            QTRY_VERIFY(box->hasFocus());
            QVERIFY(desk::Type(QStringLiteral("supply")));
            QTRY_COMPARE(box->text().toLower(), QStringLiteral("supply"));
        }
        QWidget w;
        auto* code = new controls::YQText(&w);
        code->setIMEMode(8);
        auto* name = new controls::YQText(&w);
        name->setIMEMode(10);
        name->move(0, 40);
        w.resize(200, 80);
        QVERIFY(desk::Activate(&w));
        QVERIFY(desk::Click(code->txtBox()));
        QVERIFY(desk::Type(QStringLiteral("rk1")));
        QTRY_COMPARE(code->Text(), QStringLiteral("rk1"));
        QVERIFY(desk::Click(name->txtBox()));
        QTRY_VERIFY(name->txtBox()->hasFocus());
        QVERIFY(desk::Type(QStringLiteral("rk1")));
        QTRY_COMPARE(name->Text(), QStringLiteral("가1"));
    }

    // A product name typed into the new line's empty cell: the program takes the syllables as
    // typing (it crashed on the first one).
    void productNameIntoNewLine() {
        FrmMain* m = ShowOrder();
        QVERIFY(m);
        grid::SpreadGrid* d = m->spDetail();
        QVERIFY(desk::ClickCell(d, dc::Name, d->MaxRows()));
        QTRY_VERIFY(d->IsEditing());
        QVERIFY(desk::Type(QStringLiteral("rkskek")));
        QTRY_COMPARE(platform::Composing(), QStringLiteral("다"));
        auto* editor = qobject_cast<QLineEdit*>(d->Editor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("가나"));
        platform::CommitComposition();
        QCOMPARE(editor->text(), QStringLiteral("가나다"));
        // The input method's own late copy of the last syllable is not typed a second time.
        desk::Settle(300);
        QCOMPARE(editor->text(), QStringLiteral("가나다"));
    }
};

ORDAVO_TEST_MAIN(TestHangulInput)
#include "tst_hangulinput.moc"
