// Product lookups and the class, office and storehouse list fillers against the test server.
#include <QScopeGuard>

#include "db/Action.h"
#include "db/SessionState.h"
#include "db/modListFill.h"
#include "db/modMySQL_Func.h"
#include "db/modProdLookup.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace db;
using testing::Env;
using testing::TestServer;

namespace {

// A code list as the fillers see it, recording what they did.
class FakeList : public CodeListTarget {
  public:
    struct Item {
        QString text, code;
    };
    // Clearing drops the choice with the items, so after a refill the index is -1 unless the
    // filler sets one itself. The checks for "no selection" depend on this.
    void Clear() override {
        items.clear();
        index = -1;
    }
    void AddItem(const QString& item, const QString& code) override {
        items.push_back({item, code});
    }
    int ListCount() const override { return int(items.size()); }
    int ListIndex() const override { return index; }
    // The index is stored as given, without a range check. When a test asks for index 9 and finds
    // 0, the correction was made by the filler and not by this fake.
    void SetListIndex(int i) override { index = i; }
    // AddItem appends, so the newest item is the last one. With no items this gives -1.
    int NewIndex() const override { return int(items.size()) - 1; }
    void SetListSize(long w, long h) override {
        width = w;
        height = h;
    }
    // An index of -1 or one past the end gives an empty text instead of reading outside the list,
    // so a test can compare the text even when nothing is selected.
    QString Text() const override {
        return index >= 0 && index < items.size() ? items[index].text : QString();
    }
    QString Code() const {
        return index >= 0 && index < items.size() ? items[index].code : QString();
    }
    QStringList Texts() const {
        QStringList l;
        for (const auto& i : items) l << i.text;
        return l;
    }
    // The items of this test's own rows (codes and class paths beginning with H9 or 9) and the
    // first item without a code.
    bool IsMine(const Item& i) const {
        // Two prefixes are needed because the fillers use two kinds of code: the flat lists carry
        // class codes such as H9M1, while the full tree carries pieces of the path such as 9110.
        // The item without a code is the bracketed one, which is kept so that tests can see
        // whether it was added.
        return i.code.isEmpty() || i.code.startsWith(QLatin1String("H9")) ||
               i.code.startsWith(QLatin1Char('9'));
    }
    QStringList Mine() const {
        QStringList l;
        for (const auto& i : items)
            if (IsMine(i)) l << i.text;
        return l;
    }
    QStringList MineCodes() const {
        QStringList l;
        for (const auto& i : items)
            if (IsMine(i)) l << i.code;
        return l;
    }
    QStringList Codes() const {
        QStringList l;
        for (const auto& i : items) l << i.code;
        return l;
    }
    QList<Item> items;
    int index = -1;
    long width = 0, height = 0;
};

// Runs before the inserts as well as after the last test, so rows left by an interrupted run
// cannot collide with the new ones. The office links are deleted by storehouse code, not by
// office, which leaves the other links of offices 3 and 4 alone.
void clearRows() {
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.product_m WHERE code LIKE 'H9%'"));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.pclass WHERE code LIKE 'H9%'"));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.storehouse WHERE code >= 900"));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.office_store WHERE scode >= 900"));
}

}  // namespace

class TestProdLookup : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        clearRows();
        // Two levels of escaping apply here: H9''03 is stored as H9'03, and the four backslashes
        // of the source reach the server as two and are stored as one. H9004 and H9005 share name
        // and norm on purpose, to give a lookup two matches.
        QVERIFY(TestServer::Exec(
            QStringLiteral("INSERT INTO tallyn_hanbit.product_m (code, name, norm) VALUES "
                           "('H9001', '볼트', 'M8'), ('H9002', '너트', ''), ('H9''03', 'O''Brien "
                           "와셔', '1/2\\\\in'), "
                           "('H9004', '쌍둥이', '1kg'), ('H9005', '쌍둥이', '1kg')")));
        // Classes: two large, their middles, smalls under 9110 (paths beginning with 9, so that
        // other classes of the database are easy to leave out).
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.pclass (code, name, fullpath, plevel) VALUES "
            "('H9L1', '공구', '91000000', 0), ('H9L2', '전기', '92000000', 0), "
            "('H9M1', '수공구', '91100000', 1), ('H9M2', '전동공구', '91200000', 1), "
            "('H9M3', '전선', '92100000', 1), "
            "('H9S1', '망치', '91100001', 2), ('H9S2', '가위', '91100002', 2)")));
        // 903 is hidden, and 904 gets no office below, so it is listed when no office is asked for
        // but not for office 3 or 4.
        QVERIFY(TestServer::Exec(QStringLiteral(
            "INSERT INTO tallyn_hanbit.storehouse (code, name, hidden) VALUES "
            "(901, '가창고', 0), (902, '나창고', 0), (903, '숨은창고', 1), (904, '다창고', 0)")));
        // Office 3 gets one visible storehouse and the hidden one, so its list shows that the
        // hidden flag still counts when an office is given.
        QVERIFY(
            TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.office_store (ocode, scode) "
                                            "VALUES (3, 902), (3, 903), (4, 901)")));
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) clearRows();
    }
    // These session values are globals that single tests change, so they are put back before each
    // test. No connection is opened here because the image path and company mark tests need no
    // server; the others connect themselves.
    void init() {
        testing::ResetEnvironment();
        gbProdPhotoShare = false;
        gsProdImageDir.clear();
        giOCode = 0;
        giDefSCode = 0;
    }
    // Qt Test calls this after a failed test too, so a session never carries over into the next
    // one.
    void cleanup() { DBClose(); }

    void nameOfCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withNorm");
        QTest::addColumn<QString>("name");
        QTest::newRow("name only") << "H9001" << false << "볼트";
        QTest::newRow("with norm") << "H9001" << true << "볼트(M8)";
        // An empty norm adds no brackets: the result is the bare name, not the name followed by
        // "()".
        QTest::newRow("empty norm") << "H9002" << true << "너트";
        QTest::newRow("quote in code") << "H9'03" << true << "O'Brien 와셔(1/2\\in)";
        QTest::newRow("no such product") << "H9999" << true << "";
    }
    void nameOfCode() {
        REQUIRE_SERVER();
        QFETCH(QString, code);
        QFETCH(bool, withNorm);
        QFETCH(QString, name);
        QVERIFY(TestServer::ConnectSession());
        const std::optional<QString> got = GetName_Prod(code, withNorm);
        // A code without a product still gives a value, the empty string. An optional without a
        // value is kept for a failed statement, so both this check and the comparison below are
        // needed.
        QVERIFY(got);
        QCOMPARE(*got, name);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // The name and norm come from an order line the user edited: quotes and backslashes in them
    // are looked up as typed, never read as SQL.
    void codeOfName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("norm");
        QTest::addColumn<QString>("code");
        QTest::newRow("match") << "볼트"
                               << "M8"
                               << "H9001";
        QTest::newRow("quote and backslash") << "O'Brien 와셔"
                                             << "1/2\\in"
                                             << "H9'03";
        QTest::newRow("none is the free-text item") << "볼트"
                                                    << "M10"
                                                    << "000000";
        // The whole text has to be compared as one literal name, which matches no product. If its
        // quotes ended the literal, the OR would become a condition of its own and the result
        // could be some product's code.
        QTest::newRow("injection attempt") << "x' OR '1'='1"
                                           << ""
                                           << "000000";
        QTest::newRow("two matches give the first") << "쌍둥이"
                                                    << "1kg"
                                                    << "H9004";
    }
    void codeOfName() {
        REQUIRE_SERVER();
        QFETCH(QString, name);
        QFETCH(QString, norm);
        QFETCH(QString, code);
        QVERIFY(TestServer::ConnectSession());
        QCOMPARE(GetPCodeByName(name, norm), code);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    // A failed statement: the query layer's box is the one box; GetPCodeByName gives "" (not the
    // free-text code); GetName_Prod gives none (not the "" of a code without a product).
    void lookupFailures() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        // Renaming the table makes each statement on it fail while the rows stay intact, so the
        // fixture is complete again once the name is put back.
        QVERIFY(TestServer::Exec(
            QStringLiteral("RENAME TABLE tallyn_hanbit.product_m TO tallyn_hanbit.product_m_h9")));
        const QString code = GetPCodeByName(QStringLiteral("볼트"), QStringLiteral("M8"));
        const int boxesAfterCode = Env().messages->boxes.size();
        const std::optional<QString> name = GetName_Prod(QStringLiteral("H9001"), true);
        // The table gets its name back before the first check. A failing QCOMPARE or QVERIFY
        // leaves the function at once, and the later tests would then find no product table. For
        // the same reason the results are first kept in locals.
        QVERIFY(TestServer::Exec(
            QStringLiteral("RENAME TABLE tallyn_hanbit.product_m_h9 TO tallyn_hanbit.product_m")));
        QCOMPARE(code, QString());
        QCOMPARE(boxesAfterCode, 1);
        // A box naming the lookup would mean that the lookup had reported the failure itself, on
        // top of the query layer.
        QVERIFY(!Env().messages->boxes[0].text.contains(QStringLiteral("GetPCodeByName")));
        QVERIFY(!name);
        QCOMPARE(Env().messages->boxes.size(), 2);
        QVERIFY(!Env().messages->boxes[1].text.contains(QStringLiteral("GetName_Prod")));
    }

    // The same failure inside a user's action: the action's one box tells it, and the lookup adds
    // none. Once the action has ended, a lookup's failure has its box again.
    void lookupFailureInsideAction() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        QVERIFY(TestServer::Exec(
            QStringLiteral("RENAME TABLE tallyn_hanbit.product_m TO tallyn_hanbit.product_m_h9")));
        // Here checks run while the table is still renamed, so the rename back sits in a scope
        // guard, which also runs when a check leaves the function early.
        const auto back = qScopeGuard([] {
            TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.product_m_h9 TO tallyn_hanbit.product_m"));
        });
        // Starts as a text the lookup does not return, so the empty string found later must have
        // come from the call.
        QString code = QStringLiteral("-");
        {
            // The count of boxes shows who reports: 0 right after the failed lookup, 1 once the
            // action has finished, and 2 after the same lookup is repeated outside any action. The
            // inner block ends the action's lifetime before those later checks.
            Action action;
            code = GetPCodeByName(QStringLiteral("볼트"), QStringLiteral("M8"));
            QCOMPARE(Env().messages->boxes.size(), 0);
            action.Finish();
        }
        QCOMPARE(code, QString());
        QCOMPARE(Env().messages->boxes.size(), 1);
        const QString box = Env().messages->boxes[0].text;
        // 1146 is the MySQL error number for a table that does not exist, which ties the box to
        // the renamed table.
        QVERIFY2(box.contains(QStringLiteral("Error 1146")) && !box.contains(QStringLiteral("GetPCodeByName")),
                 qPrintable(box));
        GetPCodeByName(QStringLiteral("볼트"), QStringLiteral("M8"));
        QCOMPARE(Env().messages->boxes.size(), 2);
    }

    // A filler whose statement fails leaves the list as it showed it (items and choice) and says
    // so; the statement's box is the one box.
    void fillerFailure_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filler");
        QTest::newRow("storehouses") << "storehouse" << "store";
        QTest::newRow("offices") << "office" << "office";
        QTest::newRow("class tree") << "pclass" << "tree";
        QTest::newRow("classes of a level") << "pclass" << "level";
        QTest::newRow("class lists") << "pclass" << "levels";
    }
    void fillerFailure() {
        REQUIRE_SERVER();
        QFETCH(QString, table);
        QFETCH(QString, filler);
        QVERIFY(TestServer::ConnectSession());
        FakeList l, middle;
        l.AddItem(QStringLiteral("old"), QStringLiteral("1"));
        l.AddItem(QStringLiteral("older"), QStringLiteral("2"));
        // The second item is chosen, not the first, so a filler that fell back to index 0 on
        // failure would be noticed.
        l.SetListIndex(1);
        middle.AddItem(QStringLiteral("mid"), QStringLiteral("3"));
        // arg() replaces both occurrences of %1, so "office" gives a rename from office to
        // office_h9. The guard below does the reverse.
        QVERIFY(TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.%1 TO tallyn_hanbit.%1_h9").arg(table)));
        const auto back = qScopeGuard([&] {
            TestServer::Exec(QStringLiteral("RENAME TABLE tallyn_hanbit.%1_h9 TO tallyn_hanbit.%1").arg(table));
        });
        // Starts as true, so the check below passes only if the filler really returned false.
        bool filled = true;
        if (filler == QLatin1String("store")) filled = FillStorehouseCombo(l, true, -1, 2500, 1);
        else if (filler == QLatin1String("office")) filled = FillOfficeCombo(l, true);
        else if (filler == QLatin1String("tree")) filled = FillPClassTreeCombo(l, true, 0, false);
        else if (filler == QLatin1String("level")) filled = FillPClassCombo(l, true, 0, 1);
        else filled = FillPClassCombos(l, middle, nullptr, true, 0);
        // The middle list is handed over in the "levels" case alone. There it shows that one
        // failure leaves both lists as they were, not just the first.
        QVERIFY(!filled);
        QCOMPARE(l.Texts(), (QStringList{"old", "older"}));
        QCOMPARE(l.index, 1);
        QCOMPARE(middle.Texts(), QStringList{"mid"});
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(Env().messages->boxes[0].text.startsWith(QStringLiteral("서버에서 자료를 읽지 못했습니다.")),
                 qPrintable(Env().messages->boxes[0].text));
    }

    void imagePath_data() {
        QTest::addColumn<bool>("share");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mapped");
        const QString dir = QStringLiteral("/home/u/ordavo/상품이미지/");
        // What counts is the part after the last separator, whether slash or backslash:
        // D:\img\a.jpg becomes a.jpg and is put behind the image folder.
        QTest::newRow("backslash path") << true << "D:\\img\\a.jpg" << dir + "a.jpg";
        QTest::newRow("slash path") << true << "img/sub/b.jpg" << dir + "b.jpg";
        QTest::newRow("climbing path stays inside")
            << true << "..\\..\\etc/passwd" << dir + "passwd";
        QTest::newRow("already in the folder") << true << dir + "c.jpg" << dir + "c.jpg";
        // Beginning with the image folder is not enough to be left alone: the path is still cut to
        // its last part, so the ../../ in the middle disappears.
        QTest::newRow("in the folder, then climbing out")
            << true << dir + "../../x.jpg" << dir + "x.jpg";
        // A name without any separator comes back as it is, without the folder in front.
        QTest::newRow("bare file name") << true << "d.jpg"
                                        << "d.jpg";
        QTest::newRow("empty") << true << ""
                               << "";
        QTest::newRow("sharing off") << false << "D:\\img\\a.jpg"
                                     << "D:\\img\\a.jpg";
    }
    void imagePath() {
        QFETCH(bool, share);
        QFETCH(QString, path);
        QFETCH(QString, mapped);
        gbProdPhotoShare = share;
        gsProdImageDir = QStringLiteral("/home/u/ordavo/상품이미지/");
        QCOMPARE(GetProdImagePath(path), mapped);
    }

    void corpMark_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("all three") << "(주)한빛상사㈜"
                                   << "한빛상사";
        QTest::newRow("limited") << "다온(유)"
                                 << "다온";
        // The mark has to match as a whole: "(주식)" begins like "(주)" but is left in place.
        QTest::newRow("none") << "한빛 (주식)"
                              << "한빛 (주식)";
    }
    void corpMark() {
        QFETCH(QString, name);
        QFETCH(QString, stripped);
        QCOMPARE(StripCorpMark(name), stripped);
    }

    void classCombo() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        FakeList l;
        FillPClassCombo(l, true, 0, 1, QStringLiteral("91"));
        // The label is the first four characters of the path and the name, so 91100000 gives "9110
        // 수공구". The prefix 91 keeps out H9M3, whose path begins with 92.
        QCOMPARE(l.Texts(), (QStringList{"[중분류]", "9110 수공구", "9120 전동공구"}));
        QCOMPARE(l.Codes(), (QStringList{"", "H9M1", "H9M2"}));
        QCOMPARE(l.index, 0);
        QCOMPARE(l.width, 3000L);
        QCOMPARE(l.height, 5000L);

        // Small classes show the last four characters of their path; an index beyond the list
        // selects the first item.
        FillPClassCombo(l, false, 9, 2, QStringLiteral("9110"));
        QCOMPARE(l.Texts(), (QStringList{"0001 망치", "0002 가위"}));
        QCOMPARE(l.index, 0);

        // Sorted by name when the user asks for it.
        platform::SaveSetting(gsAppTitle, QStringLiteral("정렬기준"), QStringLiteral("대분류"),
                              QStringLiteral("1"));
        FillPClassCombo(l, false, 1, 2, QStringLiteral("9110"));
        // The order turns round because 가위 sorts before 망치 by name, though its path number is
        // higher. The setting is saved under 대분류, yet it governs this list of small classes too.
        QCOMPARE(l.Texts(), (QStringList{"0002 가위", "0001 망치"}));
        QCOMPARE(l.index, 1);

        // Nothing listed and no first item: no selection. A quote in the prefix is only text.
        FillPClassCombo(l, false, 0, 2, QStringLiteral("9'"));
        QCOMPARE(l.ListCount(), 0);
        QCOMPARE(l.index, -1);
        // No box also means that the quote in the prefix did not break the statement: the list is
        // empty because nothing matched, not because the read failed.
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    void classCombos() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        FakeList big, middle, small;
        // Index 0 is the bracketed item: the lists below hold every class of their level.
        FillPClassCombos(big, middle, &small, true, 0);
        QCOMPARE(big.Mine(), (QStringList{"[대분류]", "9100 공구", "9200 전기"}));
        // The bracketed item and the three middle classes of the fixture, from both large classes.
        // The small list below likewise holds the bracketed item and two classes.
        QCOMPARE(middle.Mine().size(), 4);
        QCOMPARE(small.Mine().size(), 3);
        // Index 1 chooses the first large class, which narrows the middle list, whose first class
        // narrows the small list.
        FillPClassCombos(big, middle, &small, true, 1);
        // The first large class may belong to the database and not to this test, so its prefix is
        // read from the chosen text and the expected counts are asked from the server instead of
        // being written as numbers.
        const QString large = big.Text().left(2);
        QCOMPARE(middle.items[0].text, QStringLiteral("[중분류]"));
        for (int i = 1; i < middle.ListCount(); ++i)
            QVERIFY(middle.items[i].text.startsWith(large));
        QCOMPARE(
            middle.ListCount(),
            1 + TestServer::Scalar(
                    QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.pclass WHERE plevel = 1 "
                                   "AND fullpath LIKE '%1%'")
                        .arg(large))
                    .toInt());
        QCOMPARE(
            small.ListCount(),
            1 + TestServer::Scalar(
                    QStringLiteral("SELECT COUNT(*) FROM tallyn_hanbit.pclass WHERE plevel = 2 "
                                   "AND fullpath LIKE '%1%'")
                        .arg(middle.Text().left(4)))
                    .toInt());
        // Without the bracketed item, index 0 is a real class, yet still counts as none chosen.
        FillPClassCombos(big, middle, nullptr, false, 0);
        // All three middle classes, now without a bracketed item. Had index 0 narrowed the list to
        // 91, just two of them would be left.
        QCOMPARE(middle.Mine().size(), 3);
    }

    void classTree() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        FakeList l;
        FillPClassTreeCombo(l, true, 0, false);
        // Each level is indented by four more spaces and shows its own piece of the eight-digit
        // path: 91, then 10, then 0001. The codes below carry the path up to that level instead,
        // so the same small class has 91100001.
        QCOMPARE(l.Mine(),
                 (QStringList{"[전체 분류]", "91 공구", "    10 수공구", "        0001 망치",
                              "        0002 가위", "    20 전동공구", "92 전기", "    10 전선"}));
        QCOMPARE(l.MineCodes(),
                 (QStringList{"", "91", "9110", "91100001", "91100002", "9120", "92", "9210"}));
        QCOMPARE(l.index, 0);
        QCOMPARE(l.height, 6000L);
        FillPClassTreeCombo(l, true, 1, true, QStringLiteral("[모든 소분류]"));
        // With the fourth argument true the list holds small classes alone, without indentation
        // and with their full path. The items then carry the class codes, not the paths.
        QCOMPARE(l.Mine(), (QStringList{"[모든 소분류]", "91100001 망치", "91100002 가위"}));
        QCOMPARE(l.MineCodes(), (QStringList{"", "H9S1", "H9S2"}));
        QCOMPARE(l.index, 1);
    }

    void officeCombo_data() {
        QTest::addColumn<bool>("withAll");
        QTest::addColumn<int>("office");
        QTest::addColumn<QString>("selected");
        QTest::newRow("all, session office 2") << true << 2 << "부산지점";
        QTest::newRow("no all item, office 1") << false << 1 << "본사";
        // An office that is not listed leaves the list without a selection, even though the all
        // item is there. The storehouse filler differs: it falls back to its first item.
        QTest::newRow("office not listed") << true << 999 << "";
    }
    void officeCombo() {
        REQUIRE_SERVER();
        QFETCH(bool, withAll);
        QFETCH(int, office);
        QFETCH(QString, selected);
        QVERIFY(TestServer::ConnectSession());
        giOCode = office;
        FakeList l;
        FillOfficeCombo(l, withAll);
        // value(0) gives an empty item when the list is empty, so the comparison needs no size
        // check. Comparing with withAll covers both cases: the item must be there when asked for
        // and absent otherwise.
        QCOMPARE(l.items.value(0).text == QStringLiteral("[전체 사업장]"), withAll);
        QVERIFY(l.Texts().contains(QStringLiteral("본사")));
        QCOMPARE(l.Text(), selected);
        if (selected.isEmpty()) QCOMPARE(l.index, -1);
        QCOMPARE(l.width, 3500L);
    }

    // Only the test's own storehouses (codes 900 and up) are looked at.
    void storehouseCombo_data() {
        QTest::addColumn<bool>("withAll");
        QTest::addColumn<int>("selCode");
        QTest::addColumn<int>("defCode");
        QTest::addColumn<int>("office");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("selected");
        // For -1 the all item goes before the session's default storehouse: 904 is listed, yet it
        // is not chosen. The next row has no all item, and there the default decides.
        QTest::newRow("all item for -1")
            << true << -1 << 904 << 0 << QStringList{"[전체창고]", "가창고", "나창고", "다창고"}
            << "[전체창고]";
        QTest::newRow("default storehouse for -1")
            << false << -1 << 904 << 0 << QStringList{"가창고", "나창고", "다창고"} << "다창고";
        // "(first)" is a mark for the check below, not an item text: the first storehouse may be
        // one of the database's own, so its index is compared instead of its name.
        QTest::newRow("default not listed")
            << false << -1 << 777 << 0 << QStringList{"가창고", "나창고", "다창고"} << "(first)";
        QTest::newRow("given code")
            << true << 902 << 0 << 0 << QStringList{"[전체창고]", "가창고", "나창고", "다창고"}
            << "나창고";
        QTest::newRow("office 3 without its hidden one")
            << true << -1 << 0 << 3 << QStringList{"[전체창고]", "나창고"} << "[전체창고]";
        QTest::newRow("office 4") << false << -1 << 901 << 4 << QStringList{"가창고"} << "가창고";
    }
    void storehouseCombo() {
        REQUIRE_SERVER();
        QFETCH(bool, withAll);
        QFETCH(int, selCode);
        QFETCH(int, defCode);
        QFETCH(int, office);
        QFETCH(QStringList, names);
        QFETCH(QString, selected);
        QVERIFY(TestServer::ConnectSession());
        giDefSCode = defCode;
        FakeList l;
        FillStorehouseCombo(l, withAll, selCode, 2500, 0, office);
        QStringList own;
        // Storehouses with codes below 900 belong to the database and are left out. The all item
        // has no code and is kept, as the expected names include it.
        for (const auto& i : l.items)
            if (i.code.isEmpty() || i.code.toInt() >= 900) own << i.text;
        QCOMPARE(own, names);
        if (selected == QLatin1String("(first)"))
            QCOMPARE(l.index, 0);
        else
            QCOMPARE(l.Text(), selected);
        QCOMPARE(l.width, 2500L);
        QCOMPARE(l.height, 3440L);
        QCOMPARE(Env().messages->boxes.size(), 0);
    }

    void outsourcingStorehousesEmpty() {
        REQUIRE_SERVER();
        QVERIFY(TestServer::ConnectSession());
        FakeList l;
        // Office 99 has no storehouse in the fixture, and the 1 before it selects outsourcing
        // storehouses. An empty result of that kind brings up a message, which the storehouse test
        // above, passing 0, does not expect.
        FillStorehouseCombo(l, false, -1, 2500, 1, 99);
        QCOMPARE(l.ListCount(), 0);
        QCOMPARE(l.index, -1);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text,
                 QStringLiteral("등록된 외주창고가 없습니다.\r\n먼저 [기초등록]-[창고관리]에서 "
                                "외주창고를 등록하셔야 합니다."));
        // With the all item the list is not empty: no message.
        FillStorehouseCombo(l, true, -1, 2500, 1, 99);
        QCOMPARE(l.Texts(), QStringList{"[전체창고]"});
        // Still the one box of the first call: the second call added none.
        QCOMPARE(Env().messages->boxes.size(), 1);
    }
};

ORDAVO_TEST_MAIN(TestProdLookup)
#include "tst_prodlookup.moc"
