// Search fields and conditions: the conditions of the chooser run against a table of the test
// server (each operator, several fields, a field of several columns, blanks ignored, hostile
// words), the telephone words, the chooser's ticks and operators kept per owner, the conditions
// read from the stored choices without a chooser, and the operator list.
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "controls/YQCombo.h"
#include "db/modMySQL_Func.h"
#include "grid/FrmFindFldList.h"
#include "grid/modDBMS_comn.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace grid;
using testing::Env;
using testing::TestServer;

namespace {

// code, name, telno1, hpno. "갴" is 0x81 0x5A in CP949: its second byte lies in the ASCII range,
// the nearest a CP949 second byte comes to the backslash (0x5C is none).
const QList<QStringList> kRows{
    {"p1", "한빛상사", "02-123-4567", "010-1234-5678"},
    {"p2", "한 빛", "", ""},
    {"p3", "O'Neil", "", ""},
    {"p4", "a\\b", "", ""},
    {"p5", "a%c", "", ""},
    {"p6", "abc", "", ""},
    {"p7", "a_c", "", ""},
    {"p8", "갴'", "", ""},
    {"p9", "빛50%", "", ""},
};

QStringList gHyphenated;  // words handed to the telephone hyphenation

}  // namespace

class TestSearchField : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        testing::ResetEnvironment();
        SetHyphenTelNo(nullptr);
        gHyphenated.clear();
    }
    void initTestCase();
    void cleanupTestCase();
    void conditions_data();
    void conditions();
    void chooserKeepsChoices();
    void storedConditions_data();
    void storedConditions();
    void operators();
};

void TestSearchField::initTestCase() {
    if (!TestServer::Promised()) return;
    QVERIFY(TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.h17_find")));
    QVERIFY(TestServer::Exec(QStringLiteral("CREATE TABLE ordavo_scratch.h17_find (code VARCHAR(10), name VARCHAR(60), "
                                            "telno1 VARCHAR(20), hpno VARCHAR(20)) DEFAULT CHARSET=euckr")));
    QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
    for (const QStringList& r : kRows)
        QCOMPARE(db::ExecSQL(QStringLiteral("INSERT INTO h17_find VALUES (%1, %2, %3, %4)")
                                 .arg(db::SQLQuote(r[0]), db::SQLQuote(r[1]), db::SQLQuote(r[2]), db::SQLQuote(r[3]))),
                 1L);
}

void TestSearchField::cleanupTestCase() {
    db::DBClose();
    if (TestServer::Promised()) TestServer::Exec(QStringLiteral("DROP TABLE IF EXISTS ordavo_scratch.h17_find"));
}

// Fields "column:operator", all ticked; the codes of the rows the conditions find.
void TestSearchField::conditions_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("spacing");
    QTest::addColumn<bool>("hyphenator");
    QTest::addColumn<QString>("codes");
    const QStringList name{"f.name:*s*"};
    QTest::newRow("contains") << name << "빛" << false << false << "p1,p2,p9";
    QTest::newRow("starts with") << QStringList{"f.name:s*"} << "한" << false << false << "p1,p2";
    QTest::newRow("ends with") << QStringList{"f.name:*s"} << "상사" << false << false << "p1";
    QTest::newRow("equals") << QStringList{"f.name:="} << "한빛상사" << false << false << "p1";
    QTest::newRow("quote, equals") << QStringList{"f.name:="} << "O'Neil" << false << false << "p3";
    QTest::newRow("quote, contains") << name << "'" << false << false << "p3,p8";
    QTest::newRow("backslash, equals") << QStringList{"f.name:="} << "a\\b" << false << false << "p4";
    QTest::newRow("backslash, contains") << name << "\\" << false << false << "p4";
    QTest::newRow("backslash, starts with") << QStringList{"f.name:s*"} << "a\\" << false << false << "p4";
    QTest::newRow("backslash, ends with") << QStringList{"f.name:*s"} << "\\b" << false << false << "p4";
    QTest::newRow("% stays a wildcard") << QStringList{"f.name:s*"} << "a%c" << false << false << "p5,p6,p7";
    QTest::newRow("_ stays a wildcard") << QStringList{"f.name:s*"} << "a_c" << false << false << "p5,p6,p7";
    QTest::newRow("no wildcards in equals") << QStringList{"f.name:="} << "a_c" << false << false << "p7";
    QTest::newRow("Hangul with an ASCII second byte before a quote")
        << QStringList{"f.name:="} << "갴'" << false << false << "p8";
    QTest::newRow("Hangul with an ASCII second byte, contains") << name << "갴" << false << false << "p8";
    QTest::newRow("a quote cannot end the value") << name << "' OR '1'='1" << false << false << "";
    QTest::newRow("nor after a Hangul syllable") << QStringList{"f.name:="} << "갴' OR 'a'='a" << false << false << "";
    QTest::newRow("nor after a backslash") << QStringList{"f.name:="} << "\\' OR 1=1 -- " << false << false << "";
    QTest::newRow("several fields, OR") << QStringList{"f.name:*s*", "f.code:="} << "Neil" << false << false << "p3";
    QTest::newRow("several fields, each its operator")
        << QStringList{"f.name:*s", "f.code:s*"} << "p" << false << false << "p1,p2,p3,p4,p5,p6,p7,p8,p9";
    QTest::newRow("blanks of the column ignored") << name << "한빛" << true << false << "p1,p2";
    QTest::newRow("blanks count without spacing") << name << "한빛" << false << false << "p1";
    QTest::newRow("line break of a pasted word dropped") << name << "한빛\r\n" << false << false << "p1";
    QTest::newRow("telephone columns as one field, a short word as typed")
        << QStringList{"f.telno1,f.hpno:*s"} << "4567" << false << true << "p1";
    QTest::newRow("telephone word whose hyphenated form is too short: as typed")
        << QStringList{"f.telno1,f.hpno:*s"} << "x4567" << false << true << "";
    QTest::newRow("telephone word hyphenated") << QStringList{"f.telno1,f.hpno:*s"} << "01012345678" << false << true
                                               << "p1";
    QTest::newRow("telephone word as typed without the hyphenation")
        << QStringList{"f.telno1,f.hpno:*s"} << "01012345678" << false << false << "";
    QTest::newRow("blanks ignored in every column of a field")
        << QStringList{"f.telno1,f.name:*s*"} << "한빛" << true << false << "p1,p2";
}

void TestSearchField::conditions() {
    REQUIRE_SERVER();
    QFETCH(QStringList, fields);
    QFETCH(QString, word);
    QFETCH(bool, spacing);
    QFETCH(bool, hyphenator);
    QFETCH(QString, codes);
    if (hyphenator)
        SetHyphenTelNo([](const QString& w) {  // digits only; eleven of them 3-4-4
            gHyphenated << w;
            QString d;
            for (QChar ch : w)
                if (ch.isDigit()) d += ch;
            return d.size() == 11 ? d.left(3) + '-' + d.mid(3, 4) + '-' + d.mid(7) : d;
        });
    if (!db::gConn[0]) QVERIFY(TestServer::ConnectSession(QStringLiteral("ordavo_scratch")));
    FrmFindFldList chooser;
    chooser.setParentName(QStringLiteral("FrmTest_sel"));
    for (int i = 0; i < fields.size(); ++i) {
        chooser.AddFItem(QStringLiteral("f%1").arg(i), fields[i].section(':', 0, 0), fields[i].section(':', 1));
        chooser.SelDefFItem(short(i));
    }
    chooser.ReadSetting();
    QCOMPARE(int(chooser.SelCount()), int(fields.size()));
    const QString cond = chooser.GetSQL(word, spacing);
    const QString got =
        db::GetScalar(QStringLiteral("SELECT GROUP_CONCAT(code ORDER BY code) FROM h17_find f WHERE ") + cond);
    QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(cond));
    QCOMPARE(got, codes);
    // The hyphenation sees telephone words of five or more characters only.
    QCOMPARE(gHyphenated, hyphenator && word.size() >= 5 ? QStringList{word} : QStringList());
}

// Ticks and operators are kept per owner and field at once; the defaults apply only until the
// user decided; nothing is written while the chooser is hidden.
void TestSearchField::chooserKeepsChoices() {
    auto make = [](FrmFindFldList& c) {
        c.setParentName(QStringLiteral("FrmProd_sel"));
        c.AddFItem(QStringLiteral("상품명"), QStringLiteral("p.name"), QStringLiteral("*s*"));
        c.AddFItem(QStringLiteral("상품코드"), QStringLiteral("p.code"), QStringLiteral("s*"));
        c.AddFItem(QStringLiteral("바코드"), QStringLiteral("p.bcode"), QStringLiteral("s*"));
        c.SelDefFItem(0);
        c.SelDefFItem(2);
        c.ReadSetting();
    };
    auto setting = [](const QString& key) { return platform::GetSetting(platform::gsAppTitle, "Config", key); };
    {
        FrmFindFldList c;
        make(c);
        QVERIFY(c.Ticked(0) && !c.Ticked(1) && c.Ticked(2));
        QVERIFY(!c.chkAll()->isChecked());
        QCOMPARE(c.cmbFindOP()->currentIndex(), 0);
        QVERIFY(setting("FrmProd_sel_0").isNull());  // hidden: nothing written
        c.show();
        c.lstFindFld(0)->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(setting("FrmProd_sel_0"), QStringLiteral("0"));
        c.lstFindFld(0)->setCurrentRow(1);
        QCOMPARE(c.cmbFindOP()->currentText().left(3).trimmed(), QStringLiteral("s*"));  // the field's operator shown
        emit c.cmbFindOP()->activated(3);
        QCOMPARE(c.OpCode(1), QStringLiteral("="));
        QCOMPARE(setting("FrmProd_sel_1_OP"), QStringLiteral("="));
        c.btnClose()->click();
        QVERIFY(!c.isVisible());
    }
    FrmFindFldList again;
    make(again);
    QVERIFY(!again.Ticked(0));  // unticked by the user, whatever the default
    QVERIFY(!again.Ticked(1));
    QVERIFY(again.Ticked(2));
    QCOMPARE(again.OpCode(1), QStringLiteral("="));
    QCOMPARE(again.SelCount(), short(1));
    again.show();
    again.chkAll()->click();  // ticks every field; each change is written
    QCOMPARE(setting("FrmProd_sel_0"), QStringLiteral("1"));
    QCOMPARE(setting("FrmProd_sel_1"), QStringLiteral("1"));
    QVERIFY(setting("FrmProd_sel_2").isNull());
    again.chkAll()->click();
    QCOMPARE(again.SelCount(), short(0));
    QVERIFY(again.GetSQL(QStringLiteral("x")).isEmpty());

    FrmFindFldList third;
    make(third);
    QCOMPARE(third.SelCount(), short(0));
    QVERIFY(!third.chkAll()->isChecked());
}

// The conditions read from the stored ticks and operators (as a search without the window makes
// them) are those of each ticked field with its operator, joined by OR, also where fields share
// an operator or a stored operator is an entry of the list or no operator at all. Fields are
// "column|default operator|stored tick|stored operator"; the first two are ticked by default.
void TestSearchField::storedConditions_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("spacing");
    QTest::addColumn<int>("boxes");
    const QStringList shared{"p.code|s*||", "p.name|*s*||", "norm|*s*|1|", "bcode|=|1|", "bigo|*s*|1|", "p.code2|s*|1|"};
    QTest::newRow("operators shared by fields") << shared << "a'b\\c%" << false << 0;
    QTest::newRow("shared, spaced, a pasted line break") << shared << "한 빛\r\n" << true << 0;
    QTest::newRow("stored entries of the list")
        << QStringList{"p.code|s*||=  : 검색어와 일치", "p.name|*s*||*s : 검색어로 끝남", "norm|*s*|1|s* : 검색어로 시작",
                       "bigo|=|1|*s*: 검색어를 포함"}
        << "빛'" << false << 0;
    QTest::newRow("unticked, and past the defaults untouched")
        << QStringList{"p.code|s*|0|", "p.name|*s*||", "norm|*s*||", "bigo|*s*|1|"} << "x" << false << 0;
    QTest::newRow("a field of several columns")
        << QStringList{"f.telno1,f.name|*s*||", "p.name|*s*||"} << "한빛" << true << 0;
    QTest::newRow("an operator that is none: two boxes each time")
        << QStringList{"p.code|s% : x||", "p.name|*s*||", "norm|s%|1|"} << "x" << false << 4;
}

void TestSearchField::storedConditions() {
    QFETCH(QStringList, fields);
    QFETCH(QString, word);
    QFETCH(bool, spacing);
    QFETCH(int, boxes);
    const QString owner = QStringLiteral("FrmStored_sel");
    std::vector<FrmFindFldList::FieldDef> defs;
    QStringList expected;
    for (int i = 0; i < fields.size(); ++i) {
        const QStringList f = fields[i].split('|');
        const QString key = owner + QStringLiteral("_%1").arg(i);
        platform::SaveSetting(platform::gsAppTitle, "Config", key, f[2]);
        platform::SaveSetting(platform::gsAppTitle, "Config", key + QStringLiteral("_OP"), f[3]);
        defs.push_back({f[0], f[1]});
        if (f[2] == "1" || (i < 2 && f[2].isEmpty()))
            expected << GetFindCondSQL(f[0], word, f[3].isEmpty() ? f[1] : f[3], spacing);
    }
    QCOMPARE(Env().messages->boxes.size(), qsizetype(boxes));
    Env().messages->boxes.clear();
    QCOMPARE(FrmFindFldList::StoredSQL(owner, defs, 2, word, spacing), expected.join(QStringLiteral(" OR ")));
    QCOMPARE(Env().messages->boxes.size(), qsizetype(boxes));
}

void TestSearchField::operators() {
    const QStringList entries{"*s*: 검색어를 포함", "s* : 검색어로 시작", "*s : 검색어로 끝남", "=  : 검색어와 일치"};
    QComboBox plain;
    InitFindOPCombo(&plain, 2);
    QCOMPARE(plain.count(), 4);
    for (int i = 0; i < 4; ++i) QCOMPARE(plain.itemText(i), entries[i]);
    QCOMPARE(plain.currentIndex(), 2);
    controls::YQCombo yq;
    InitFindOPCombo(&yq, 4);  // beyond the entries: nothing selected
    QCOMPARE(yq.ListCount(), 4);
    QCOMPARE(yq.List(3), entries[3]);
    QCOMPARE(yq.ListIndex(), -1);
    InitFindOPCombo(&yq, 1);
    QCOMPARE(yq.ListIndex(), 1);
    QCOMPARE(yq.ListCount(), 4);  // filled anew, not appended

    // An operator code that only an edited setting can give: two boxes, no operator part.
    QVERIFY(GetFindOpSQL(QStringLiteral("s%"), QStringLiteral("x")).isEmpty());
    QCOMPARE(Env().messages->boxes.size(), 2);
    QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("fixme"));
    QCOMPARE(GetFindCondSQL(QStringLiteral("p.code"), QStringLiteral("x"), QStringLiteral("??"), false),
             QStringLiteral("p.code"));
}

ORDAVO_TEST_MAIN(TestSearchField)
#include "tst_searchfield.moc"
