// The find-and-pick protocol with scripted selection windows: what is shown, what comes back, and
// that every window is released again.
#include <QWidget>

#include "controls/FindBoxFinders.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "select/FindBoxFinders.h"
#include "select/SelectionWindow.h"
#include "select/modFindPick.h"
#include "support/TestSupport.h"

using namespace selection;
using testing::Env;
using testing::TestServer;

namespace {

// Separates the fields of a record and of a parameter list. The test data is built from parts
// because a QString made from a char literal ends at the first NUL, so the separator cannot be
// written inside the text.
const QChar NUL(u'\0');
// An empty part keeps its separator: {"P1", ""} gives P1 and a trailing NUL, {"", "Bolt"} starts
// with a NUL. The cases on cut results depend on both forms.
QString nul(QStringList parts) {
    return parts.join(NUL);
}

// What the scripted windows saw and did, shared across loads.
struct Script {
    // What FindRecords returns: 0 for nothing found, 1 for a hit that may be taken unseen, more
    // for a choice, -1 for a search that failed.
    long count = 0;
    QString oneRow;  // result set by FindRecords when count is 1
    QString picked;  // result set by the user when the window is shown
    // Makes FindRecords throw once it has noted its arguments.
    bool raise = false;
    // seen
    int loads = 0, unloads = 0, shows = 0;
    // Arguments of the latest FindRecords call; an earlier call's values are overwritten.
    QString word, param;
    bool pickOnly = false;
    QWidget* owner = nullptr;
    // Read from the form at the moment ShowModal is called, so a window placed only after that
    // would be recorded at the wrong spot.
    QPoint shownAt;
};
// Global because the finders create and destroy the windows themselves: a test never holds one,
// and can steer it beforehand and question it afterwards only through this object.
Script script;

// A selection window that answers from the script without appearing on screen or waiting for a
// user. Its result starts empty, which is also what a window closed without a pick hands back.
class ScriptedWindow : public SelectionWindow {
  public:
    ScriptedWindow() {
        ++script.loads;
        // The positions expected in placementAndOwner() are worked out from this 400 by 300 size;
        // change them together.
        form_.resize(400, 300);
    }
    ~ScriptedWindow() override { ++script.unloads; }
    QWidget* Form() override { return &form_; }
    // Returns at once. The scripted pick replaces whatever FindRecords had set, so the code that
    // comes back tells whether the window was shown.
    void ShowModal(QWidget* owner) override {
        ++script.shows;
        script.owner = owner;
        script.shownAt = form_.pos();
        result_ = script.picked;
    }
    // Notes its arguments first, so they can be checked even when the search then throws.
    long FindRecords(const QString& w, const QString& p, bool pick) override {
        script.word = w;
        script.param = p;
        script.pickOnly = pick;
        if (script.raise)
            throw platform::AppError(3021, QStringLiteral("FindRecords"),
                                     QStringLiteral("검색 실패"));
        // Only a single hit sets a result by itself. With a count of 2 the result stays empty
        // until ShowModal fills it, and with -1 nothing is ever found.
        if (script.count == 1) result_ = script.oneRow;
        return script.count;
    }
    QString result() const override { return result_; }

  private:
    // Held by value: the form dies with the window, and whoever gets its address from Form() must
    // not delete it.
    QWidget form_;
    QString result_;
};

// The same arrangement for the site registration window: added is set by the test before the call,
// the rest is noted by the window for checking afterwards.
struct RegScript {
    QString added;
    int mode = -1, shows = 0, unloads = 0;
    // A marker that is not null and must never be dereferenced. The later check for nullptr then
    // proves that SetFormMode was given null, not merely that it was never called.
    QWidget* frm = reinterpret_cast<QWidget*>(1);
    QString name, ccode, cname;
} reg;

class ScriptedRegistration : public SiteRegistrationWindow {
  public:
    ~ScriptedRegistration() override { ++reg.unloads; }
    QWidget* Form() override { return &form_; }
    // Only counts. What the user did in the window is already decided by reg.added, where an empty
    // text means it was closed without saving.
    void ShowModal(QWidget*) override { ++reg.shows; }
    void SetFormMode(int mode, QWidget* frm, const QString& name, const QString& ccode,
                     const QString& cname) override {
        reg.mode = mode;
        reg.frm = frm;
        reg.name = name;
        reg.ccode = ccode;
        reg.cname = cname;
    }
    QString AddedRec() const override { return reg.added; }

  private:
    QWidget form_;
};

}  // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each row
// starts from a fresh script and is checked for released windows by itself.
class TestFindPick : public QObject {
    Q_OBJECT
  private slots:
    // Runs once, before the first init(), so the registrations have to outlast the
    // ResetEnvironment() that precedes each test. What is registered is a factory, not a window:
    // each search gets a new one.
    void initTestCase() {
        // All three names build the same class, so any difference seen between customer, product
        // and site comes from the finders and not from the window.
        for (const QString& n : {kFrmCustSel, kFrmProdSel, kFrmConstSel})
            RegisterSelectionWindow(n, [] { return std::make_unique<ScriptedWindow>(); });
        RegisterSiteRegistrationWindow(kFrmConstSave,
                                       [] { return std::make_unique<ScriptedRegistration>(); });
    }
    void init() {
        testing::ResetEnvironment();
        // Puts the count back to 0: a test that sets nothing searches in vain.
        script = Script();
        reg = RegScript();
    }
    // Holds for each row, including those where the search throws or where no window is created at
    // all (0 and 0).
    void cleanup() { QCOMPARE(script.unloads, script.loads); }

    // Nothing found: the message names the kind, or says so silently.
    void nothingFound_data() {
        QTest::addColumn<int>("finder");  // 0 customer, 1 product
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("product word") << 1 << "볼트"
                                      << "" << false << "상품 검색"
                                      << "검색한 상품이(가) 등록되어 있지 않습니다.";
        // An empty word changes the sentence: it says that nothing is registered, not that the
        // searched one is missing. The filter "0" gives the purchase customer's title.
        QTest::newRow("customer, empty word") << 0 << ""
                                              << "0" << false << "매입거래처 검색"
                                              << "등록된 매입거래처이(가) 없습니다.";
        // The kind depends on both parts of the filter: "0" alone is the purchase customer, "0"
        // followed by "1" the outsourcing one.
        QTest::newRow("outsourcing") << 0 << "한" << nul({"0", "1"}) << false << "외주거래처 검색"
                                     << "검색한 외주거래처이(가) 등록되어 있지 않습니다.";
        QTest::newRow("sales") << 0 << "한"
                               << "1" << false << "매출거래처 검색"
                               << "검색한 매출거래처이(가) 등록되어 있지 않습니다.";
        // A first part of "2" gives the general word for a customer, whatever the "1" behind it
        // means for the purchase kind.
        QTest::newRow("both kinds") << 0 << "한" << nul({"2", "1"}) << false << "거래처 검색"
                                    << "검색한 거래처이(가) 등록되어 있지 않습니다.";
        QTest::newRow("silent customer") << 0 << "한"
                                         << "1" << true << ""
                                         << "";
        QTest::newRow("silent product") << 1 << "한"
                                        << "" << true << ""
                                        << "";
    }
    void nothingFound() {
        QFETCH(int, finder);
        QFETCH(QString, word);
        QFETCH(QString, filter);
        QFETCH(bool, silent);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // Starts with a value so that the check below shows the code being cleared, not just left
        // empty.
        QString code = QStringLiteral("old");
        const QString name =
            finder == 0 ? FindCustomer(word, code, filter, nullptr, 2, silent, nullptr)
                        : FindProduct(word, code, nullptr, 2, silent, false, filter, nullptr);
        QCOMPARE(name, QString());
        QCOMPARE(code, QString());
        QCOMPARE(script.shows, 0);
        QCOMPARE(script.loads, 1);
        if (silent) {
            QCOMPARE(Env().messages->boxes.size(), 0);
        } else {
            // Must come before the boxes are indexed: a failed QCOMPARE leaves the function, so
            // boxes[0] is never read from an empty list.
            QCOMPARE(Env().messages->boxes.size(), 1);
            QCOMPARE(Env().messages->boxes[0].title, title);
            QCOMPARE(Env().messages->boxes[0].text, text);
            QCOMPARE(Env().messages->boxes[0].icon(), int(platform::vbInformation));
        }
    }

    // A search whose records could not be read has told its failure itself: the finders add no
    // box of their own (nothing "not registered"), show no window, choose nothing and offer no
    // site registration.
    void failedSearch_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("silent");
        QTest::newRow("customer") << kFrmCustSel << false;
        QTest::newRow("product") << kFrmProdSel << false;
        QTest::newRow("site") << kFrmConstSel << false;
        // Silent is the mode in which an empty site search offers the registration, so this row
        // shows that -1 is kept apart from 0.
        QTest::newRow("site, silent") << kFrmConstSel << true;
    }
    void failedSearch() {
        QFETCH(QString, window);
        QFETCH(bool, silent);
        script.count = -1;
        // The pick, the Yes and the added site are all laid ready although none may be used: a
        // window shown by mistake would turn the code into C2, a registration into 77.
        script.picked = nul({"C2", "다온"});
        Env().messages->yesToQuestions = true;
        reg.added = nul({"77", "한빛 신축"});
        QString code = QStringLiteral("old");
        QString name;
        if (window == kFrmCustSel)
            name = FindCustomer(QStringLiteral("한"), code, QStringLiteral("1"), nullptr, 2, silent, nullptr);
        else if (window == kFrmProdSel)
            name = FindProduct(QStringLiteral("한"), code, nullptr, 2, silent, false, QString(), nullptr);
        else
            name = FindConstSite(QStringLiteral("한"), code, nullptr, 2, silent, nul({"C1", "한빛상사"}),
                                 nullptr, false);
        QCOMPARE(name, QString());
        QCOMPARE(code, QString());
        QCOMPARE(Env().messages->boxes.size(), 0);
        QCOMPARE(script.shows, 0);
        QCOMPARE(reg.shows, 0);
    }

    // Both searches find nothing and differ only in the silent flag. False reports the empty
    // search to the caller; without the flag the answer is true, so true does not by itself mean
    // that something was picked.
    void silentFlag() {
        QString code, rest;
        QVERIFY(!FindAndPick(QStringLiteral("상품"), kFrmProdSel, QStringLiteral("x"), code, rest,
                             nullptr, 2, true, QString(), nullptr, false));
        QVERIFY(FindAndPick(QStringLiteral("상품"), kFrmProdSel, QStringLiteral("x"), code, rest,
                            nullptr, 2, false, QString(), nullptr, false));
    }

    // One hit is taken without showing the window; the product window shows it when the user
    // asked for that; several hits always show the window.
    void whenShown_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<long>("count");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("shows");
        QTest::newRow("one customer") << kFrmCustSel << 1L << "1" << 0;
        QTest::newRow("one product") << kFrmProdSel << 1L << "0" << 0;
        // The only row where a single hit still shows the window: it takes both the product window
        // and the setting "1". The rows around it change one of the two.
        QTest::newRow("one product, setting on") << kFrmProdSel << 1L << "1" << 1;
        QTest::newRow("one site, setting on") << kFrmConstSel << 1L << "1" << 0;
        QTest::newRow("two customers") << kFrmCustSel << 2L << "0" << 1;
    }
    void whenShown() {
        QFETCH(QString, window);
        QFETCH(long, count);
        QFETCH(QString, setting);
        QFETCH(int, shows);
        platform::SaveSetting(db::gsAppTitle, QStringLiteral("Config"),
                              QStringLiteral("상품검색시1건활성화"), setting);
        script.count = count;
        // The two records differ so that the code names its source: C1 was taken straight from the
        // search, C2 was picked in the window.
        script.oneRow = nul({"C1", "한빛"});
        script.picked = nul({"C2", "다온"});
        QString code, rest;
        QVERIFY(FindAndPick(QStringLiteral("x"), window, QStringLiteral("한"), code, rest, nullptr,
                            2, false, QStringLiteral("0"), nullptr, false));
        QCOMPARE(script.shows, shows);
        QCOMPARE(code, shows ? QStringLiteral("C2") : QStringLiteral("C1"));
        QCOMPARE(rest, shows ? QStringLiteral("다온") : QStringLiteral("한빛"));
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The result is cut at its first NUL; without one, or with one at the start, nothing came back.
    void resultCut_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("rest");
        // Only the first NUL cuts: P1 becomes the code, and Bolt and M8 stay joined by theirs in
        // the rest.
        QTest::newRow("code and rest") << nul({"P1", "Bolt", "M8"}) << "P1" << nul({"Bolt", "M8"});
        QTest::newRow("nothing picked") << ""
                                        << ""
                                        << "";
        // Text without a NUL is dropped whole; it is not taken as a code without a name.
        QTest::newRow("no NUL") << "P1 Bolt"
                                << ""
                                << "";
        QTest::newRow("starts with NUL") << nul({"", "Bolt"}) << ""
                                         << "";
        QTest::newRow("empty rest") << nul({"P1", ""}) << "P1"
                                    << "";
    }
    void resultCut() {
        QFETCH(QString, result);
        QFETCH(QString, code);
        QFETCH(QString, rest);
        // More than one hit, so the window is shown and the result under test is the picked one.
        script.count = 3;
        script.picked = result;
        QString c = QStringLiteral("old"), r = QStringLiteral("old");
        // True even for the rows where nothing usable came back; the caller has to look at the
        // code. Both outputs start as "old" to show that they are overwritten with empty text.
        QVERIFY(FindAndPick(QStringLiteral("상품"), kFrmProdSel, QString(), c, r, nullptr, 2, false,
                            QString(), nullptr, false));
        QCOMPARE(c, code);
        QCOMPARE(r, rest);
    }

    void productText_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QString>("text");
        const QString rec = nul({"P1", "Bolt", "M8", "880", "1500"});
        // The code is taken off first; of the remaining fields the first two make Bolt(M8) and the
        // others are left out.
        QTest::newRow("name and spec") << rec << false << "Bolt(M8)";
        // An empty spec brings no empty brackets.
        QTest::newRow("empty spec") << nul({"P1", "Bolt", "", "880"}) << false << "Bolt";
        // Raw returns everything behind the code with its NULs, for a caller that needs the
        // further fields.
        QTest::newRow("raw") << rec << true << nul({"Bolt", "M8", "880", "1500"});
        QTest::newRow("one field") << nul({"P1", "Bolt"}) << false << "Bolt";
        QTest::newRow("closed without a pick") << "" << false << "";
    }
    void productText() {
        QFETCH(QString, picked);
        QFETCH(bool, raw);
        QFETCH(QString, text);
        script.count = 2;
        script.picked = picked;
        QString code;
        QCOMPARE(FindProduct(QStringLiteral("B"), code, nullptr, 0, false, raw, QString(), nullptr),
                 text);
    }

    // How the window is asked: the parameter list only when there is one, pick-only as asked.
    void findRecordsArguments() {
        QString code;
        FindProduct(QStringLiteral("볼트"), code, nullptr, 2, true, false, QString(), nullptr);
        QCOMPARE(script.word, QStringLiteral("볼트"));
        QCOMPARE(script.param, QString());
        QVERIFY(!script.pickOnly);
        // The empty middle part must arrive too: the list is handed on as it is, so the positions
        // of its parts keep their meaning.
        const QString filter = nul({"1", "", "3"});
        FindCustomer(QStringLiteral("한"), code, filter, nullptr, 2, true, nullptr);
        QCOMPARE(script.param, filter);
        // The last argument is the pick-only flag; an empty word is still passed to the window and
        // searched.
        FindConstSite(QString(), code, nullptr, 2, false, QString(), nullptr, true);
        QVERIFY(script.pickOnly);
        QCOMPARE(script.word, QString());
    }

    // Placed centred on the screen without an anchor, else just below it; shown over the caller's
    // window, or over the order entry window when the caller names none.
    void placementAndOwner() {
        QWidget main;
        // The object name is what marks this window as the order entry window; it is neither shown
        // nor passed to the finder.
        main.setObjectName(QStringLiteral("FrmMain"));
        QWidget owner;
        owner.setGeometry(100, 100, 600, 400);
        owner.show();
        // Declared after its parent on purpose: locals are destroyed in reverse order, so the
        // anchor detaches itself before the owner goes. The other way round, the owner would
        // delete an object on the stack.
        QWidget anchor(&owner);
        anchor.setGeometry(20, 30, 200, 25);
        script.count = 2;

        QString code, rest;
        FindAndPick(QStringLiteral("상품"), kFrmProdSel, QString(), code, rest, nullptr, 2, false,
                    QString(), nullptr, false);
        QCOMPARE(script.owner, &main);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(script.shownAt, QPoint((screen.width() - 400) / 2, (screen.height() - 300) / 2));

        // Alignment 0 puts the window's left edge on the anchor's, 25 px lower, which is the
        // anchor's height.
        FindAndPick(QStringLiteral("상품"), kFrmProdSel, QString(), code, rest, &anchor, 0, false,
                    QString(), &owner, false);
        QCOMPARE(script.owner, &owner);
        // Asked from the anchor, not computed from the geometry set above, because the window
        // manager may move the owner.
        const QPoint origin = anchor.mapToGlobal(QPoint(0, 0));
        QCOMPARE(script.shownAt, QPoint(origin.x(), origin.y() + 25));

        FindAndPick(QStringLiteral("상품"), kFrmProdSel, QString(), code, rest, &anchor, 2, false,
                    QString(), &owner, false);
        // Alignment 2 centres the window under the anchor: 400 px over 200 px leaves 100 px on
        // each side. With the anchor at (120, 130) on the screen, the window stands at (20, 155).
        QCOMPARE(script.shownAt, QPoint(origin.x() - (400 - 200) / 2, origin.y() + 25));
    }

    // An error of the window's search reaches the caller; the window is released all the same.
    void errorPassesAndUnloads() {
        script.raise = true;
        QString code;
        bool raised = false;
        try {
            FindCustomer(QStringLiteral("한"), code, QStringLiteral("0"), nullptr, 2, false,
                         nullptr);
        } catch (const platform::AppError& e) {
            // The number shows that it is the window's own error that arrived, not another
            // AppError raised on the way.
            raised = e.Number() == 3021;
        }
        QVERIFY(raised);
        // cleanup() would also be content with no window at all; the 1 proves that one was created
        // and then released during the unwinding.
        QCOMPARE(script.unloads, 1);
    }

    // A name without a registered factory is an error for the caller, not an empty result.
    void unregisteredWindow() {
        QString code, rest;
        QVERIFY_THROWS_EXCEPTION(
            platform::AppError,
            FindAndPick(QStringLiteral("x"), QStringLiteral("FrmNone"), QString(), code, rest,
                        nullptr, 2, false, QString(), nullptr, false));
    }

    void siteFound() {
        script.count = 2;
        script.picked = nul({"15", "한빛현장", "3층"});
        QString code;
        // A site's rest comes back with its NUL, unlike a product's, which is formatted as name
        // and spec.
        QCOMPARE(FindConstSite(QStringLiteral("한빛"), code, nullptr, 0, false,
                               nul({"C1", "한빛상사"}), nullptr, false),
                 nul({"한빛현장", "3층"}));
        QCOMPARE(code, QStringLiteral("15"));
        QCOMPARE(reg.shows, 0);
    }

    // A silent site search that finds nothing offers the registration, for a customer only.
    void siteRegistration_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("param");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("regShows");
        // " 0 " counts as no customer, as the empty parameter of the next row does. Without a
        // customer there is only a notice, hence the answer 0, which queues nothing.
        QTest::newRow("no customer")
            << "한빛"
            << " 0 " << 0 << ""
            << ""
            << ""
            << "해당 거래처에 검색한 공사현장이 등록되어 있지 않습니다." << 0;
        QTest::newRow("no customer, empty word")
            << ""
            << "" << 0 << ""
            << ""
            << ""
            << "해당 거래처에 등록된 공사현장이 없습니다." << 0;
        QTest::newRow("answered No")
            << "한빛" << nul({"C1", "한빛상사"}) << int(platform::vbNo) << ""
            << ""
            << ""
            << "검색한 공사현장이 등록되어 있지 않습니다.\r\n신규 등록하겠습니까?" << 0;
        // The added record is cut like a picked one: 77 becomes the code and the new site's name
        // the returned text.
        QTest::newRow("saved")
            << "한빛" << nul({"C1", "한빛상사"}) << int(platform::vbYes) << nul({"77", "한빛 신축"})
            << "한빛 신축"
            << "77"
            << "검색한 공사현장이 등록되어 있지 않습니다.\r\n신규 등록하겠습니까?" << 1;
        // The registration is shown but adds nothing, so the old code is cleared just as after a
        // No.
        QTest::newRow("closed unsaved")
            << "" << nul({"C1", "한빛상사"}) << int(platform::vbYes) << ""
            << ""
            << ""
            << "등록된 공사현장이 없습니다.\r\n신규 등록하겠습니까?" << 1;
    }
    void siteRegistration() {
        QFETCH(QString, word);
        QFETCH(QString, param);
        QFETCH(int, answer);
        QFETCH(QString, added);
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, box);
        QFETCH(int, regShows);
        // Queued before the call, since the question is asked and answered inside it.
        if (answer) Env().messages->answers.push_back(answer);
        reg.added = added;
        QString c = QStringLiteral("old");
        // Silent, and yet exactly one box is expected below: the flag quiets the general "not
        // found" notice, while the site finder speaks for itself.
        QCOMPARE(FindConstSite(word, c, nullptr, 2, true, param, nullptr, false), text);
        QCOMPARE(c, code);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, box);
        if (answer) {
            QCOMPARE(Env().messages->boxes[0].title, QStringLiteral("공사현장 검색"));
            QCOMPARE(Env().messages->boxes[0].buttons(), int(platform::vbYesNo));
            // 0 is the first button, so Enter answers Yes.
            QCOMPARE(Env().messages->boxes[0].defaultButton(), 0);
        }
        QCOMPARE(reg.shows, regShows);
        // Also says that after a No, or without a customer, no registration window was even
        // created.
        QCOMPARE(reg.unloads, regShows);
        if (regShows) {
            QCOMPARE(reg.mode, 1);
            QCOMPARE(reg.frm, nullptr);
            // The searched word is offered as the new site's name; the customer's code and name
            // are the two parts of the parameter, C1 and what follows its NUL.
            QCOMPARE(reg.name, word);
            QCOMPARE(reg.ccode, QStringLiteral("C1"));
            QCOMPARE(reg.cname, QStringLiteral("한빛상사"));
        }
    }

    void splitCodeName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("split") << nul({"7", "현장", "메모"}) << "7" << nul({"현장", "메모"});
        // Without a usable code both outputs keep their values, whereas FindAndPick clears them
        // for the same kind of text.
        QTest::newRow("no NUL") << "7 현장"
                                << "c"
                                << "n";
        QTest::newRow("leading NUL") << nul({"", "현장"}) << "c"
                                     << "n";
    }
    void splitCodeName() {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QString c = QStringLiteral("c"), n = QStringLiteral("n");
        SplitCodeName(text, c, n);
        QCOMPARE(c, code);
        QCOMPARE(n, name);
    }

    // Find types 2 and 5 find nothing and leave the code as it was, even where a selection
    // window would have found a row; the name lookups of types 2, 5 and 6 stay empty for a code
    // that names a customer. Checked through the finders the find box runs.
    void typesWithoutRecordKind() {
        InstallFindBoxFinders();
        controls::FindBoxFinders& finders = controls::Finders();
        // A hit lies ready, so any selection window asked would deliver H9K1; the count of 0 loads
        // below shows that none was.
        script.count = 1;
        script.oneRow = nul({"H9K1", "한구구"});
        QString code = QStringLiteral("keep");
        QCOMPARE(finders.FindStub1(QStringLiteral("한구구"), code), QString());
        QCOMPARE(code, QStringLiteral("keep"));
        QCOMPARE(finders.FindStub2(QStringLiteral("한구구"), code), QString());
        QCOMPARE(code, QStringLiteral("keep"));
        QCOMPARE(script.loads, 0);
        for (const QString& name : {finders.GetNameStub1(QStringLiteral("H9K1")),
                                    finders.GetNameStub2(QStringLiteral("H9K1")),
                                    finders.GetNameStub3(QStringLiteral("H9K1"))})
            QCOMPARE(name, QString());
        // The finders are shared by the whole process, so the ones installed above are taken out
        // before the next test.
        controls::SetFindBoxFinders(nullptr);
    }

    void customerName_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("alias");
        QTest::addColumn<QString>("name");
        // The flag chooses the column: true gives compalias, false gives compname, as the next row
        // shows with a name that contains a quote.
        QTest::newRow("alias") << "H9K1" << true << "한구구";
        QTest::newRow("company name") << "H9K2" << false << "O'Neil 상회";
        QTest::newRow("unknown") << "999999" << true << "";
        // The whole text has to be compared as one code, which no customer has. Were its quotes to
        // end the literal in the statement, the condition would hold for every row and some name
        // would come back.
        QTest::newRow("quote in code") << "0' OR '1'='1" << true << "";
    }
    void customerName() {
        REQUIRE_SERVER();
        QFETCH(QString, code);
        QFETCH(bool, alias);
        QFETCH(QString, name);
        // Clears rows that an interrupted run may have left, which would otherwise stand beside or
        // clash with the ones inserted next.
        TestServer::Exec(
            QStringLiteral("DELETE FROM tallyn_hanbit.customer WHERE code LIKE 'H9K%'"));
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.customer (code, compname, compalias) VALUES "
            "('H9K1', '(주)한구구상사', '한구구'), ('H9K2', 'O''Neil 상회', '오닐')")));
        QVERIFY(TestServer::ConnectSession());
        // An optional keeps two outcomes apart: an unknown code gives an empty name, and only a
        // missing value fails the check below.
        const std::optional<QString> got = GetCustName(code, alias);
        db::DBClose();
        // Connection and rows are cleaned up before the checks, because a failed check leaves the
        // function and would skip it.
        TestServer::Exec(
            QStringLiteral("DELETE FROM tallyn_hanbit.customer WHERE code LIKE 'H9K%'"));
        QVERIFY(got);
        QCOMPARE(*got, name);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }
};

ORDAVO_TEST_MAIN(TestFindPick)
#include "tst_findpick.moc"
