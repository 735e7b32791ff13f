// The customer search window against the scratch customers: the rows each parameter list and
// session lists, in both sort orders; the telephone search through the hyphenation rule; the name
// shown and handed back; the office column; the record limit; picking, wrapping and closing; and
// a customer find box settling through the registered window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "controls/FindBoxFinders.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "controls/yqlimit.h"
#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "platform/Settings.h"
#include "select/CustConstWindows.h"
#include "select/CustFixture.h"
#include "select/FindBoxFinders.h"
#include "select/FrmCust_sel.h"
#include "select/modFindPick.h"
#include "support/TestSupport.h"

using namespace selection;
using testing::Env;
using testing::TestServer;

namespace {

const QChar NUL(u'\0');

QString nul(const QStringList& parts) {
    return parts.join(NUL);
}

QString Codes(FrmCust_sel& w) {
    QStringList codes;
    for (int r = 1; r <= w.spList->MaxRows(); ++r)
        codes << w.spList->Model()->Text(kCustColCode, r);
    return codes.join(QLatin1Char(','));
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    platform::SaveSetting(platform::gsAppTitle, section, key, value);
}

// Runs f on the customer window once it is shown modally.
void WhenShown(std::function<void(FrmCust_sel*)> f) {
    custfixture::WhenModalShown<FrmCust_sel>("the customer window", std::move(f), false);
}

}  // namespace

class TestCustSel : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        RegisterCustomerWindows();
        InstallFindBoxFinders();
        if (TestServer::Promised()) QVERIFY(custfixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) custfixture::Drop();
        controls::SetFindBoxFinders(nullptr);
    }
    void init() {
        testing::ResetEnvironment();
        REQUIRE_SERVER();
        QVERIFY(custfixture::Begin());
        db::gsUCode.clear();
    }
    void cleanup() { db::DBClose(); }

    void lists_data() {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("byName");
        QTest::addColumn<QString>("byCode");
        // Customers without a group come first; hidden customers never.
        QTest::newRow("session office and shared") << ""
                                                   << ""
                                                   << "C00006,C00003,C00001,C00002"
                                                   << "C00003,C00006,C00001,C00002";
        QTest::newRow("staff user sees his customers") << ""
                                                       << "01"
                                                       << "C00003,C00001"
                                                       << "C00003,C00001";
        // The site dialog's list: part 1 without the part condition, the staff condition kept.
        QTest::newRow("one field 1, staff") << "1"
                                            << "01"
                                            << "C00003,C00001"
                                            << "C00003,C00001";
        // Purchase customers and those of both kinds, for staff users too.
        QTest::newRow("part filter 0, office 1, staff") << nul({"0", "", "1", "1"}) << "01"
                                                        << "C00003,C00002"
                                                        << "C00003,C00002";
        QTest::newRow("part filter 1, office 2") << nul({"1", "", "2", "1"}) << ""
                                                 << "C00006,C00005"
                                                 << "C00005,C00006";
        QTest::newRow("part filter 2: every kind") << nul({"2", "", "1", "x"}) << ""
                                                   << "C00006,C00003,C00001,C00002"
                                                   << "C00003,C00006,C00001,C00002";
        QTest::newRow("make type 1") << nul({"0", "1"}) << ""
                                     << "C00002"
                                     << "C00002";
        QTest::newRow("empty make type filters nothing") << nul({"0", ""}) << ""
                                                         << "C00006,C00003,C00001,C00002"
                                                         << "C00003,C00006,C00001,C00002";
        QTest::newRow("all offices") << nul({"1", "", "0"}) << ""
                                     << "C00006,C00003,C00005,C00001,C00002"
                                     << "C00003,C00005,C00006,C00001,C00002";
    }
    void lists() {
        QFETCH(QString, param);
        QFETCH(QString, staff);
        QFETCH(QString, byName);
        QFETCH(QString, byCode);
        db::gsUCode = staff;
        for (int order : {1, 0}) {
            SaveSetting(QStringLiteral("정렬기준"), QStringLiteral("거래처"),
                        QString::number(order));
            FrmCust_sel w;
            const long n = w.FindRecords(QString(), param);
            QCOMPARE(Codes(w), order == 1 ? byName : byCode);
            QCOMPARE(n, long(w.spList->MaxRows()));
            QCOMPARE(w.result().isEmpty(), n != 1);
        }
    }

    // All offices: the office column shows each row's office name without blanks and "(주)", and
    // the address column gives up its width.
    void officeColumn() {
        FrmCust_sel w;
        const double addr = w.spList->ColWidth(kCustColAddr);
        QVERIFY(w.spList->Model()->ColHidden(kCustColOffice));
        w.FindRecords(QString(), nul({"1", "", "0"}));
        QVERIFY(!w.spList->Model()->ColHidden(kCustColOffice));
        QCOMPARE(w.spList->ColWidth(kCustColAddr), addr - w.spList->ColWidth(kCustColOffice));
        QStringList offices;
        for (int r = 1; r <= w.spList->MaxRows(); ++r)
            offices << w.spList->Model()->Text(kCustColOffice, r);
        QCOMPARE(offices.join(QLatin1Char(',')),
                 QStringLiteral("부산지점,본사,부산지점,본사,본사"));
        QCOMPARE(w.spList->Model()->Text(kCustColAddr, 4), QStringLiteral("서울 종로구 1번지"));
        QCOMPARE(w.spList->Model()->Text(kCustColCharge, 4), QStringLiteral("박영업"));
        QCOMPARE(w.spList->Model()->Text(kCustColGName, 4), QStringLiteral("가 그룹"));
    }

    // The default search fields find by the beginning of a code or alias or inside the name; a
    // single row settles the search with the shown name.
    void searchWord_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("viewName");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("result");
        QTest::newRow("alias, shown alias") << "가나"
                                            << "0"
                                            << "C00001"
                                            << "C00001|가나";
        QTest::newRow("alias, shown name") << "가나"
                                           << "1"
                                           << "C00001"
                                           << "C00001|(주)가나상사";
        QTest::newRow("inside the name") << "상회"
                                         << "0"
                                         << "C00002"
                                         << "C00002|다라";
        QTest::newRow("code prefix") << "C0000"
                                     << "0"
                                     << "C00006,C00003,C00001,C00002"
                                     << "";
        QTest::newRow("apostrophe") << "it's"
                                    << "0"
                                    << ""
                                    << "";
    }
    void searchWord() {
        QFETCH(QString, word);
        QFETCH(QString, viewName);
        QFETCH(QString, codes);
        QFETCH(QString, result);
        SaveSetting(QStringLiteral("Config"), QStringLiteral("거래처검색_상호명보기"), viewName);
        FrmCust_sel w;
        QCOMPARE(w.chkViewCName->isChecked(), viewName == QLatin1String("1"));
        QCOMPARE(w.spList->Model()->ColHidden(kCustColCompName), viewName != QLatin1String("1"));
        QCOMPARE(w.spList->Model()->ColHidden(kCustColAlias), viewName == QLatin1String("1"));
        w.FindRecords(word, QString());
        QCOMPARE(Codes(w), codes);
        QCOMPARE(QString(w.result()).replace(NUL, QLatin1Char('|')), result);
    }

    // A telephone number typed without hyphens finds one stored with them in any telephone column;
    // the memo field finds a word with an apostrophe.
    void chosenFields() {
        for (int i = 0; i <= 8; ++i)
            SaveSetting(QStringLiteral("Config"), QStringLiteral("FrmCust_sel_%1").arg(i),
                        i == 5 || i == 7 ? QStringLiteral("1") : QStringLiteral("0"));
        {
            FrmCust_sel w;
            QCOMPARE(w.FindRecords(QStringLiteral("0212345678"), QString()), 1L);
            QCOMPARE(w.result(), QStringLiteral("C00001") + NUL + QStringLiteral("가나"));
            QVERIFY(w.LastSql().contains(QStringLiteral("'%02-1234-5678'")));
        }
        FrmCust_sel w;
        QCOMPARE(w.FindRecords(QStringLiteral("it's"), QString()), 1L);
        QCOMPARE(w.spList->Model()->Text(kCustColCode, 1), QStringLiteral("C00006"));
    }

    void recordLimit() {
        FrmCust_sel w;
        w.yqlimit->LoadRecent();
        w.yqlimit->setCheckLimit(1);
        w.yqlimit->htLimit()->setText(QStringLiteral("50"));
        w.FindRecords(QString(), QString());
        QVERIFY(w.LastSql().endsWith(QStringLiteral(
            " ORDER BY g.name, c.gcode, c.compalias, c.compname, c.code LIMIT 0, 50")));
    }

    // Picking: the active row's code and shown name; no row, a message; Down on the last row
    // wraps to the first; Enter in the list picks.
    void picking() {
        FrmCust_sel w;
        QCOMPARE(w.FindRecords(QStringLiteral("없는거래처"), QString()), 0L);
        w.btnSel_Click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("리스트에서 자료를 선택하세요."));
        QVERIFY(w.result().isEmpty());

        QCOMPARE(w.FindRecords(QString(), QString()), 4L);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.spList->setFocus(Qt::OtherFocusReason);
        w.spList->SetActiveCell(kCustColCode, 4);
        QTest::keyClick(w.spList, Qt::Key_Down);
        QCOMPARE(w.spList->ActiveRow(), 1);
        QTest::keyClick(w.spList, Qt::Key_Up);
        QCOMPARE(w.spList->ActiveRow(), 4);
        QTest::keyClick(w.spList, Qt::Key_Up);
        QTest::keyClick(w.spList, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), QStringLiteral("C00001") + NUL + QStringLiteral("가나"));

        // A double-click on a row picks it when the button comes up.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* vp = w.spList->viewport();
        const QRect cell = w.spList->visualRect(w.spList->model()->index(1, kCustColCode - 1));
        QTest::mouseClick(vp, Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(vp, Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(vp, Qt::LeftButton, {}, cell.center());
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), QStringLiteral("C00003") + NUL + QStringLiteral("마바"));
    }

    // The first search finds nothing without a word of its own (the finder reports it); Enter in
    // the open window's search box that finds nothing shows the floating notice and the message
    // box and leaves the focus in the box; a hit moves the focus to the list.
    void searchBox_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("rows");
        QTest::newRow("nothing") << "없는거래처" << 0;
        QTest::newRow("a hit") << "가나" << 1;
    }
    void searchBox() {
        QFETCH(QString, word);
        QFETCH(int, rows);
        {
            FrmCust_sel first;
            QCOMPARE(first.FindRecords(QStringLiteral("없는거래처"), QString()), 0L);
            QVERIFY(Env().messages->floats.isEmpty());
            QVERIFY(Env().messages->boxes.isEmpty());
        }
        FrmCust_sel w;
        QVERIFY(w.FindRecords(QString(), QString()) > 1);
        custfixture::CheckSearchBoxEnter(w, word, rows);
    }

    // A customer list that could not be read tells only that: one read-failure box, no "not
    // registered" and no "nothing found", nothing chosen and an empty list. Through the customer
    // finder (the window is not shown), and through Enter in the open window's search box (the
    // focus stays in the box).
    void failedSearchTellsOnlyTheFailure_data() { custfixture::FailingReads(); }
    void failedSearchTellsOnlyTheFailure() {
        QFETCH(int, fault);
        const QString list = QStringLiteral(" customer AS c");
        {
            const custfixture::FailReads failing(list, fault);
            QString code = QStringLiteral("old");
            QCOMPARE(FindCustomer(QStringLiteral("가나"), code, QStringLiteral("1"), nullptr, 0,
                                  false, nullptr),
                     QString());
            QCOMPARE(code, QString());
        }
        custfixture::CheckOnlyReadFailure(fault);

        Env().messages->boxes.clear();
        FrmCust_sel w;
        QVERIFY(w.FindRecords(QString(), QString()) > 1);
        custfixture::EnterWhileReadsFail(w, QStringLiteral("가나"), list, fault);
        if (QTest::currentTestFailed()) return;
        QVERIFY(w.isVisible());
    }

    // The sort combo and the name box are written only by the user in the open window; a new
    // sort searches again.
    void settingsWrittenByTheUser() {
        SaveSetting(QStringLiteral("정렬기준"), QStringLiteral("거래처"), QStringLiteral("1"));
        FrmCust_sel w;
        w.FindRecords(QString(), QString());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cmbOrderBy->setCurrentIndex(0);
        emit w.cmbOrderBy->activated(0);
        QCOMPARE(Codes(w), QStringLiteral("C00003,C00006,C00001,C00002"));
        QCOMPARE(platform::GetSetting(platform::gsAppTitle, QStringLiteral("정렬기준"),
                                      QStringLiteral("거래처")),
                 QStringLiteral("0"));
        const double aliasWidth = w.spList->ColWidth(kCustColAlias);
        w.chkViewCName->click();
        QCOMPARE(w.spList->ColWidth(kCustColCompName), aliasWidth);
        QVERIFY(w.spList->Model()->ColHidden(kCustColAlias));
        QCOMPARE(platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config"),
                                      QStringLiteral("거래처검색_상호명보기")),
                 QStringLiteral("1"));
    }

    // A customer find box: two matches open the window, the user's pick comes back as code and
    // name; closing the window with the title bar hands nothing back.
    void findBox() {
        controls::ucFindBox box;
        box.setFindType(controls::ucFindBox::FindCustomerType);
        QString code;
        WhenShown([](FrmCust_sel* w) {
            w->spList->SetActiveCell(kCustColCode, 2);
            w->btnSel->click();
        });
        QCOMPARE(controls::Finders().FindCustomer(QStringLiteral("C0000"), code,
                                                  QStringLiteral("0"), &box, 0, false, nullptr),
                 QStringLiteral("마바"));
        QCOMPARE(code, QStringLiteral("C00003"));

        WhenShown([](FrmCust_sel* w) { w->close(); });
        code = QStringLiteral("x");
        QCOMPARE(controls::Finders().FindCustomer(QStringLiteral("C0000"), code,
                                                  QStringLiteral("0"), &box, 0, false, nullptr),
                 QString());
        QCOMPARE(code, QString());

        // One match settles without a window.
        QCOMPARE(controls::Finders().FindCustomer(QStringLiteral("다라"), code, QStringLiteral("0"),
                                                  &box, 0, false, nullptr),
                 QStringLiteral("다라"));
        QCOMPARE(code, QStringLiteral("C00002"));
    }
};

ORDAVO_TEST_MAIN(TestCustSel)
#include "tst_custsel.moc"
