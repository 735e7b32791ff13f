// The find box: searching through the finders of the selection windows (a customer window that
// queries the test server), the code and name it keeps, its events, keys, colours, layout and
// input-mode memory.
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/FindBoxFinders.h"
#include "controls/ucFindBox.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/Twips.h"
#include "select/FindBoxFinders.h"
#include "select/SelectionWindow.h"
#include "shell/SSPanel.h"
#include "support/TestSupport.h"

using controls::ucFindBox;
using testing::Env;
using testing::TestServer;

namespace {

const QChar NUL(u'\0');

// A customer window that searches the customer table by the beginning of the company name; shown,
// it picks its first row.
class CustomerWindow : public selection::SelectionWindow {
  public:
    QWidget* Form() override { return &form_; }
    void ShowModal(QWidget*) override {
        ++shows;
        result_ = first_;
    }
    long FindRecords(const QString& word, const QString&, bool) override {
        db::RecordsetPtr rs;
        db::OpenRS(rs,
                   QStringLiteral("SELECT code, compalias FROM customer WHERE compname LIKE '") +
                       db::SQLLikeStr(word) + QStringLiteral("%' ORDER BY code"));
        if (!rs || rs->EOF_()) return 0;
        first_ = (*rs)[QStringLiteral("code")] + NUL + (*rs)[QStringLiteral("compalias")];
        const long n = rs->RecordCount();
        if (n == 1) result_ = first_;
        db::CloseRS(rs);
        return n;
    }
    QString result() const override { return result_; }
    static inline int shows = 0;

  private:
    QWidget form_;
    QString first_, result_;
};

// A site window that always offers one site with its memo.
class SiteWindow : public selection::SelectionWindow {
  public:
    QWidget* Form() override { return &form_; }
    void ShowModal(QWidget*) override {}
    long FindRecords(const QString&, const QString&, bool) override { return 1; }
    QString result() const override {
        return QStringLiteral("12") + NUL + QStringLiteral("한빛현장") + NUL +
               QStringLiteral("메모");
    }

  private:
    QWidget form_;
};

// A window with the box between two line edits, so that focus moves can be seen.
struct Window {
    QWidget w;
    QLineEdit* before;
    ucFindBox* box;
    QLineEdit* after;
    QList<bool> found;
    Window() {
        auto* l = new QVBoxLayout(&w);
        before = new QLineEdit(&w);
        box = new ucFindBox(&w);
        after = new QLineEdit(&w);
        l->addWidget(before);
        l->addWidget(box);
        l->addWidget(after);
        QObject::connect(box, &ucFindBox::AfterFind, &w, [this](bool& s) { found << s; });
        w.show();
        QApplication::setActiveWindow(&w);
        (void)QTest::qWaitForWindowActive(&w);
    }
    QLineEdit* name() const { return box->txtName(); }
    void focusBox() {
        box->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    void type(const QString& s) {
        for (const QChar c : s)
            QTest::sendKeyEvent(QTest::Click, name(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void key(Qt::Key k) {
        QTest::keyClick(name(), k);
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

}  // namespace

class TestFindBox : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (TestServer::Promised()) {
            TestServer::Exec(
                QStringLiteral("DELETE FROM tallyn_hanbit.customer WHERE code LIKE 'H9K%'"));
            QVERIFY(TestServer::Exec(QStringLiteral(
                "INSERT INTO tallyn_hanbit.customer (code, compname, compalias) VALUES "
                "('H9K1', '(주)한구구상사', '한구구'), ('H9K2', '두번상사 갑', '두번갑'), "
                "('H9K3', '두번상사 을', '두번을'), ('H9K4', 'O''Neil 상회', '오닐')")));
        }
        selection::InstallFindBoxFinders();
        selection::RegisterSelectionWindow(selection::kFrmCustSel,
                                           [] { return std::make_unique<CustomerWindow>(); });
        selection::RegisterSelectionWindow(selection::kFrmConstSel,
                                           [] { return std::make_unique<SiteWindow>(); });
    }
    void init() {
        testing::ResetEnvironment();
        CustomerWindow::shows = 0;
    }
    void cleanup() { db::DBClose(); }
    void cleanupTestCase() {
        if (TestServer::Promised())
            TestServer::Exec(
                QStringLiteral("DELETE FROM tallyn_hanbit.customer WHERE code LIKE 'H9K%'"));
    }

    // Part of a name and Enter: one customer matches, the box shows its code and name, says so,
    // then moves on.
    void partialNameFindsOne() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        Window win;
        win.focusBox();
        win.type(QStringLiteral("(주)한구"));
        QCOMPARE(win.name()->text(), QStringLiteral("(주)한구"));
        QVERIFY(!win.found.contains(true));
        win.found.clear();
        win.key(Qt::Key_Return);
        QCOMPARE(win.box->code(), QStringLiteral("H9K1"));
        QCOMPARE(win.box->Text(), QStringLiteral("한구구"));
        QCOMPARE(win.found, QList<bool>{true});
        QCOMPARE(CustomerWindow::shows, 0);
        QTRY_COMPARE(QApplication::focusWidget(), win.after);
        QCOMPARE(Env().messages->boxes.size(), 0);

        // A code is shown: Enter does not search again, it only moves on.
        win.focusBox();
        win.found.clear();
        win.key(Qt::Key_Return);
        QCOMPARE(win.found, QList<bool>{});
        QTRY_COMPARE(QApplication::focusWidget(), win.after);

        // Typing empties the code and reports the change; the next Enter searches again.
        win.focusBox();
        win.name()->end(false);
        QTest::keyClick(win.name(), Qt::Key_Backspace);
        QCOMPARE(win.box->code(), QString());
        QCOMPARE(win.found, QList<bool>{false});
    }

    void severalHitsShowTheWindow() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        Window win;
        win.box->setAutoTab(false);
        win.focusBox();
        win.type(QStringLiteral("두번상사"));
        win.key(Qt::Key_Return);
        QCOMPARE(CustomerWindow::shows, 1);
        QCOMPARE(win.box->code(), QStringLiteral("H9K2"));
        QCOMPARE(win.box->Text(), QStringLiteral("두번갑"));
        QCOMPARE(QApplication::focusWidget(), win.name());
    }

    // Nothing found: the finder's message unless bAddNew, AfterFind(False), and the focus and the
    // typed text stay.
    void nothingFound_data() {
        QTest::addColumn<bool>("addNew");
        QTest::addColumn<int>("boxes");
        QTest::newRow("message") << false << 1;
        QTest::newRow("bAddNew is silent") << true << 0;
    }
    void nothingFound() {
        REQUIRE_SERVER();
        QFETCH(bool, addNew);
        QFETCH(int, boxes);
        QVERIFY(TestServer::ConnectSession());
        Window win;
        win.box->setBAddNew(addNew);
        win.focusBox();
        win.type(QStringLiteral("없는상사"));
        win.found.clear();
        win.key(Qt::Key_Return);
        QCOMPARE(win.found, QList<bool>{false});
        QCOMPARE(win.box->Text(), QStringLiteral("없는상사"));
        QCOMPARE(QApplication::focusWidget(), win.name());
        QCOMPARE(Env().messages->boxes.size(), boxes);
        if (boxes)
            QCOMPARE(Env().messages->boxes[0].text,
                     QStringLiteral("검색한 매입거래처이(가) 등록되어 있지 않습니다."));
    }

    // Find types without a kind never find anything; an unknown one says "fixme".
    void findTypes_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("boxes");
        QTest::newRow("2") << 2 << 0;
        QTest::newRow("5") << 5 << 0;
        QTest::newRow("3") << 3 << 1;
    }
    void findTypes() {
        QFETCH(int, type);
        QFETCH(int, boxes);
        Window win;
        win.box->setFindType(type);
        win.focusBox();
        win.type(QStringLiteral("abc"));
        win.found.clear();
        win.key(Qt::Key_Return);
        QCOMPARE(win.found, QList<bool>{false});
        QCOMPARE(QApplication::focusWidget(), win.name());
        QCOMPARE(Env().messages->boxes.size(), boxes);
        if (boxes) QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("fixme"));
        // A name lookup of these types shows nothing but keeps the code; "fixme" leaves the name.
        win.box->setText(QStringLiteral("이름"));
        win.box->FindName(QStringLiteral("05"));
        QCOMPARE(win.box->code(), QStringLiteral("05"));
        QCOMPARE(win.box->Text(), type == 3 ? QStringLiteral("이름") : QString());
    }

    // A site comes back with its memo after a NUL; the box shows the name only.
    void siteShowsNameOnly() {
        Window win;
        win.box->setFindType(6);
        win.box->setAutoTab(false);
        win.focusBox();
        win.key(Qt::Key_Return);
        QCOMPARE(win.box->code(), QStringLiteral("12"));
        QCOMPARE(win.box->Text(), QStringLiteral("한빛현장"));
    }

    void findName() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        Window win;
        win.box->FindName(QStringLiteral("H9K4"));
        QCOMPARE(win.box->Text(), QStringLiteral("오닐"));
        QCOMPARE(win.box->code(), QStringLiteral("H9K4"));
        QCOMPARE(win.found, QList<bool>{false});
        win.box->FindName(QStringLiteral("H9K4"), QStringLiteral("x"));
        QCOMPARE(win.box->Text(), QStringLiteral("O'Neil 상회"));
        QVERIFY(!win.found.contains(true));
        win.box->FindName(QString());
        QCOMPARE(win.box->Text(), QString());
        QCOMPARE(win.box->code(), QString());

        QVERIFY(
            TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.product_m (code, name, "
                                            "norm) VALUES ('H9FB1', '볼트', 'M8')")));
        win.box->setFindType(1);
        win.box->FindName(QStringLiteral("H9FB1"));
        TestServer::Exec(
            QStringLiteral("DELETE FROM tallyn_hanbit.product_m WHERE code = 'H9FB1'"));
        QCOMPARE(win.box->Text(), QStringLiteral("볼트(M8)"));
        QCOMPARE(win.box->code(), QStringLiteral("H9FB1"));
    }

    // A name whose read fails: the read's own box alone, and the box keeps the name it showed
    // (the code given is taken, as for a find type without names). Only a code without a record
    // clears the name.
    void findNameReadFails_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("name");
        QTest::newRow("customer, read refused") << 0 << "H9K4" << true << "이전 이름";
        QTest::newRow("product, read refused") << 1 << "H9FB1" << true << "이전 이름";
        QTest::newRow("customer without a record") << 0 << "H9K9" << false << "";
        QTest::newRow("product without a record") << 1 << "H9FB9" << false << "";
    }
    void findNameReadFails() {
        REQUIRE_SERVER();
        QFETCH(int, type);
        QFETCH(QString, code);
        QFETCH(bool, refused);
        QFETCH(QString, name);
        QVERIFY(TestServer::ConnectSession());
        Window win;
        win.box->setFindType(type);
        win.box->setText(QStringLiteral("이전 이름"));
        db::gConn[0]->SetFaultHook([refused](const QString& sql) {
            return refused && sql.contains(QLatin1String(" WHERE code = ")) ? 1146u : 0u;
        });
        win.box->FindName(code);
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(win.box->Text(), name);
        QCOMPARE(win.box->code(), code);
        QCOMPARE(Env().messages->boxes.size(), refused ? 1 : 0);
        if (refused) {
            const QString box = Env().messages->boxes[0].text;
            QVERIFY2(box.startsWith(db::cMySQL::ReadFailedText()) && box.contains(QLatin1String("Error 1146")),
                     qPrintable(box));
        }
    }

    void codeAndText() {
        Window win;
        win.box->setCode(QStringLiteral("C1"));
        win.box->setText(QStringLiteral("가"));
        QCOMPARE(win.box->code(), QString());
        QCOMPARE(win.found, QList<bool>{false});
        win.box->setText(QStringLiteral("나"));
        win.box->setCode(QStringLiteral("C2"));
        QCOMPARE(win.box->code(), QStringLiteral("C2"));
        QCOMPARE(win.box->Text(), QStringLiteral("나"));

        // "@" reads as no code, yet blocks the search.
        win.box->setCode(QStringLiteral("@"));
        QCOMPARE(win.box->code(), QString());
        win.box->setAutoTab(false);
        win.focusBox();
        win.found.clear();
        win.key(Qt::Key_Return);
        QCOMPARE(win.found, QList<bool>{});
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    void arrows_data() {
        QTest::addColumn<bool>("autoTab");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");  // -1 before, 0 stays, 1 after
        QTest::newRow("down") << true << int(Qt::Key_Down) << 1;
        QTest::newRow("up") << true << int(Qt::Key_Up) << -1;
        QTest::newRow("down, no AutoTab") << false << int(Qt::Key_Down) << 0;
    }
    void arrows() {
        QFETCH(bool, autoTab);
        QFETCH(int, key);
        QFETCH(int, to);
        Window win;
        win.box->setAutoTab(autoTab);
        win.focusBox();
        win.key(Qt::Key(key));
        QWidget* expected = to < 0   ? win.before
                            : to > 0 ? static_cast<QWidget*>(win.after)
                                     : win.name();
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    }

    void colours() {
        Window win;
        const QPalette::ColorRole role = QPalette::Base;
        win.box->setBackColor(0x0000FF);
        win.box->setEnabledBox(false);
        QVERIFY(!win.name()->isEnabled());
        QCOMPARE(win.name()->palette().color(role), QColor(224, 224, 224));
        win.box->setEnabledBox(true);
        QCOMPARE(win.name()->palette().color(role), QColor(255, 255, 255));

        win.box->SetMultyCodes(QStringLiteral("'A','B','C'"), 3);
        QCOMPARE(win.box->GetSQL(), QStringLiteral(" IN ('A','B','C')"));
        QCOMPARE(win.name()->palette().color(role), QColor(128, 255, 128));
        win.box->SetMultyCodes(QStringLiteral("'A'"), 1);
        QCOMPARE(win.box->GetSQL(), QStringLiteral(" = 'A'"));
        // Emptying the text drops the list but keeps the colour.
        win.box->setText(QStringLiteral("x"));
        win.box->setText(QString());
        QCOMPARE(win.box->GetMultiSelCount(), 0);
        QCOMPARE(win.box->GetMultyCodes(), QString());
        QCOMPARE(win.name()->palette().color(role), QColor(128, 255, 128));
        win.box->SetMultyCodes(QString(), 0);
        QCOMPARE(win.box->GetSQL(), QString());
        QCOMPARE(win.name()->palette().color(role), win.box->palette().color(QPalette::Base));
    }

    void layout() {
        ucFindBox box;
        box.resize(400, 24);
        box.show();
        const int left = box.pnlCCode()->width();
        QVERIFY(box.txtName()->x() > left);
        QCOMPARE(box.txtName()->x() + box.txtName()->width(), 400);
        box.setCodeShow(false);
        QVERIFY(box.pnlCCode()->isHidden());
        QCOMPARE(box.txtName()->geometry(), QRect(0, 0, 400, 24));
        box.setCodeShow(true);
        const QRect shown = box.txtName()->geometry();
        QCOMPARE(shown.x(), box.pnlCCode()->width() + platform::TwipsToPixelsX(50));
        // Narrower than the name box's left edge: the layout stays.
        box.resize(shown.x() - 5, 30);
        QCOMPARE(box.txtName()->geometry(), shown);
    }

    // The code panel shows a code as text, never as the # marks of an amount: the customer code
    // "000001" whole, so that staff see which customer they write for.
    void codeShownAsText() {
        ucFindBox box;
        box.show();
        box.setCode(QStringLiteral("000001"));
        QCOMPARE(box.pnlCCode()->ShownText(), QStringLiteral("000001"));
    }

    // The box keeps the Hangul or English mode the user last switched to inside it.
    void inputModeMemory() {
        Window win;
        auto& modes = Env().ime->modes;
        modes[win.name()] = false;
        win.focusBox();  // first focus: English remembered
        win.before->setFocus();
        modes[win.name()] = true;  // something else switched to Hangul on the way
        win.focusBox();
        QCOMPARE(modes[win.name()], false);

        // The user switches to Hangul inside the box: that mode is kept from now on.
        modes[win.name()] = true;
        win.type(QStringLiteral("한"));
        win.before->setFocus();
        modes[win.name()] = false;
        win.focusBox();
        QCOMPARE(modes[win.name()], true);
    }
};

ORDAVO_TEST_MAIN(TestFindBox)
#include "tst_findbox.moc"
