// The construction site search window and the site registration dialog against the scratch
// sites: the lists of a customer and of the office, completed sites hidden, the single-row
// result, the no-site choice, the caption; adding and changing sites from the window with the
// dialog's call-backs into the list; the dialog's checks (a refused date, text the database
// cannot hold, the columns' sizes), its first focus, its usage test and its statements.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <optional>

#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "db/Action.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "platform/Settings.h"
#include "select/CustConstWindows.h"
#include "select/CustFixture.h"
#include "select/FindBoxFinders.h"
#include "select/FrmConst_save.h"
#include "select/FrmConst_sel.h"
#include "select/SelectQueries.h"
#include "select/modFindPick.h"
#include "support/TestSupport.h"

using namespace selection;
using custfixture::LastBox;
using custfixture::Scalar;
using testing::Env;
using testing::TestServer;

namespace {

const QChar NUL(u'\0');

QString Column(FrmConst_sel& w, int col) {
    QStringList v;
    for (int r = 1; r <= w.spList->MaxRows(); ++r) v << w.spList->Model()->Text(col, r);
    return v.join(QLatin1Char(','));
}

QString Customer(const QString& code, const QString& name) {
    return code + NUL + name;
}

// Runs f on the registration dialog once it is shown modally and closes it afterwards.
void WhenDialogShown(std::function<void(FrmConst_save*)> f) {
    custfixture::WhenModalShown<FrmConst_save>("the site dialog", std::move(f), true);
}

}  // namespace

class TestConstSel : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        RegisterCustomerWindows();
        InstallFindBoxFinders();
        if (TestServer::Promised()) QVERIFY(custfixture::Create());
    }
    void cleanupTestCase() {
        if (TestServer::Promised()) custfixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        REQUIRE_SERVER();
        QVERIFY(custfixture::Begin());
        db::gsUCode.clear();
    }
    void cleanup() { db::DBClose(); }

    // A customer's sites whatever their office; without a customer the office's sites of every
    // customer. One hit settles with code, name and memo.
    void lists_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("result");
        QTest::newRow("customer") << "" << Customer("C00001", "가나") << "O'Kids 현장,햇살 현장"
                                  << "";
        QTest::newRow("customer, one site") << "Kids" << Customer("C00001", "가나") << "O'Kids 현장"
                                            << "2|O'Kids 현장|it's";
        QTest::newRow("customer of office 2") << "" << Customer("C00005", "부산") << "부산 현장"
                                              << "4|부산 현장|";
        QTest::newRow("no customer: the office") << ""
                                                 << ""
                                                 << "O'Kids 현장,다라 현장,햇살 현장"
                                                 << "";
        QTest::newRow("code without name") << ""
                                           << "C00002"
                                           << "다라 현장"
                                           << "3|다라 현장|";
        QTest::newRow("nothing") << "없는" << Customer("C00001", "가나") << ""
                                 << "";
    }
    void lists() {
        QFETCH(QString, word);
        QFETCH(QString, param);
        QFETCH(QString, names);
        QFETCH(QString, result);
        FrmConst_sel w;
        const long n = w.FindRecords(word, param);
        QCOMPARE(Column(w, kConstColName), names);
        QCOMPARE(n, long(w.spList->MaxRows()));
        QCOMPARE(QString(w.result()).replace(NUL, QLatin1Char('|')), result);
        QVERIFY(Env().messages->floats.isEmpty());
    }

    // The first search finds nothing without a word of its own (the finder reports it); Enter in
    // the open window's search box that finds nothing shows the floating notice and the message
    // box and leaves the focus in the box; a hit moves the focus to the list.
    void searchBox_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("rows");
        QTest::newRow("nothing") << "없는" << 0;
        QTest::newRow("a hit") << "Kids" << 1;
    }
    void searchBox() {
        QFETCH(QString, word);
        QFETCH(int, rows);
        {
            FrmConst_sel first;
            QCOMPARE(first.FindRecords(QStringLiteral("없는"), Customer("C00001", "가나")), 0L);
            QVERIFY(Env().messages->floats.isEmpty());
            QVERIFY(Env().messages->boxes.isEmpty());
        }
        FrmConst_sel w;
        QVERIFY(w.FindRecords(QString(), Customer("C00001", "가나")) > 1);
        custfixture::CheckSearchBoxEnter(w, word, rows);
    }

    // A site list that could not be read tells only that: one read-failure box, nothing that
    // says no site is registered, no offer to register one, nothing chosen and an empty list.
    // Through the site finder, said aloud and silent (the silent one offers a registration when
    // nothing is found), and through Enter in the open window's search box.
    void failedSearchTellsOnlyTheFailure_data() { custfixture::FailingReads(); }
    void failedSearchTellsOnlyTheFailure() {
        QFETCH(int, fault);
        const QString list = QStringLiteral(" FROM constrt");
        for (const bool silent : {false, true}) {
            Env().messages->boxes.clear();
            {
                const custfixture::FailReads failing(list, fault);
                QString code = QStringLiteral("old");
                QCOMPARE(FindConstSite(QStringLiteral("햇살"), code, nullptr, 0, silent,
                                       Customer("C00001", "가나"), nullptr, false),
                         QString());
                QCOMPARE(code, QString());
            }
            custfixture::CheckOnlyReadFailure(fault);
        }

        Env().messages->boxes.clear();
        FrmConst_sel w;
        QVERIFY(w.FindRecords(QString(), Customer("C00001", "가나")) > 1);
        custfixture::EnterWhileReadsFail(w, QStringLiteral("햇살"), list, fault);
    }

    void caption() {
        FrmConst_sel w;
        w.FindRecords(QString(), Customer("C00001", "가나"));
        QCOMPARE(w.windowTitle(), QStringLiteral("공사 검색 (거래처: 가나)"));
        QVERIFY(!w.btnRecAdd->isHidden());
        FrmConst_sel p;
        p.FindRecords(QString(), Customer("C00001", "가나"), true);
        QVERIFY(p.btnRecAdd->isHidden());
        QVERIFY(p.btnRecEdit->isHidden());
    }

    // Completed sites hidden: yesterday's completion is gone; today's, a later one and none stay.
    void completedHidden() {
        QVERIFY(custfixture::Exec(
            "UPDATE {db}.constrt SET overdate = CASE code WHEN 1 THEN '2026-12-13' "
            "WHEN 2 THEN '2026-12-14' WHEN 3 THEN '2027-01-05' ELSE '' END"));
        QVERIFY(
            custfixture::Exec("INSERT INTO {db}.constrt (ocode, ccode, constname) VALUES (1, "
                              "'C00006', '미정 현장')"));
        platform::SaveSetting(platform::gsAppTitle, QStringLiteral("Config_Form"),
                              QStringLiteral("공사검색_완료숨김"), QStringLiteral("1"));
        FrmConst_sel w;
        QVERIFY(w.chkHidden->isChecked());
        w.FindRecords(QString(), QString());
        QCOMPARE(Column(w, kConstColName), QStringLiteral("O'Kids 현장,다라 현장,미정 현장"));
        QCOMPARE(Column(w, kConstColOverDate), QStringLiteral("2026-12-14,2027-01-05,"));

        // Unticked by the user in the open window: saved, and searched again.
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.chkHidden->click();
        QCOMPARE(Column(w, kConstColName),
                 QStringLiteral("O'Kids 현장,다라 현장,미정 현장,햇살 현장"));
        QCOMPARE(platform::GetSetting(platform::gsAppTitle, QStringLiteral("Config_Form"),
                                      QStringLiteral("공사검색_완료숨김")),
                 QStringLiteral("0"));
    }

    // The site finder hands back the picked site, the no-site choice as code "0" and an empty
    // name, and nothing when the window is closed.
    void picking() {
        QString code;
        QTimer::singleShot(0, [] {
            auto* w = qobject_cast<FrmConst_sel*>(QApplication::activeModalWidget());
            QVERIFY(w);
            w->btnNoSet->click();
        });
        QCOMPARE(FindConstSite(QString(), code, nullptr, 0, false, Customer("C00001", "가나"),
                               nullptr, false),
                 QString());
        QCOMPARE(code, QStringLiteral("0"));

        QTimer::singleShot(0, [] {
            auto* w = qobject_cast<FrmConst_sel*>(QApplication::activeModalWidget());
            QVERIFY(w);
            w->spList->SetActiveCell(1, 2);
            w->btnSel->click();
        });
        QCOMPARE(FindConstSite(QString(), code, nullptr, 0, false, Customer("C00001", "가나"),
                               nullptr, false),
                 QStringLiteral("햇살 현장") + NUL);
        QCOMPARE(code, QStringLiteral("1"));

        FrmConst_sel w;
        w.FindRecords(QStringLiteral("없는"), QString());
        w.btnSel_Click();
        w.btnRecEdit_Click();
        QCOMPARE(Env().messages->boxes.size(), 2);
        QCOMPARE(Env().messages->boxes[0].text, QStringLiteral("리스트에서 자료를 선택하세요."));
        QCOMPARE(Env().messages->boxes[1].text,
                 QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
    }

    // Adding from the customer's list: the dialog starts with the customer, each save appends a
    // row with the new code; with continue-adding the dialog clears the site's own boxes and
    // stays open.
    void addFromTheList() {
        platform::SaveSetting(platform::gsAppTitle, QStringLiteral("Config"),
                              QStringLiteral("chkContinueAdd_Const"), QStringLiteral("1"));
        FrmConst_sel w;
        w.FindRecords(QString(), Customer("C00001", "가나"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QStringList seen;
        WhenDialogShown([&](FrmConst_save* d) {
            seen << d->windowTitle() << d->fbCust->code() << d->fbCust->Text();
            QVERIFY(d->chkContinueAdd->isVisible());
            QVERIFY(d->chkContinueAdd->isChecked());
            d->htField[1]->setText(QStringLiteral("새 '현장'"));
            d->htField[2]->setText(QStringLiteral("홍반장"));
            d->htField[3]->setText(QStringLiteral("02-9-9"));
            d->hdField[1]->setText(QStringLiteral("2027-03-31"));
            d->txtBigo->setPlainText(QStringLiteral("메모 'x'"));
            d->btnSave->click();
            QVERIFY(d->isVisible());
            seen << d->htField[1]->Text() << d->htField[2]->Text() << d->htField[3]->Text()
                 << d->hdField[0]->Text() << d->hdField[1]->Text() << d->txtBigo->toPlainText()
                 << d->fbCust->code();
            d->htField[1]->setText(QStringLiteral("둘째 현장"));
            d->btnSave->click();
            seen << d->AddedRec().replace(NUL, QLatin1Char('|'));
        });
        w.btnRecAdd_Click();
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("공사 - 『신규입력』"), QStringLiteral("C00001"),
                              QStringLiteral("가나"), QString(), QString(), QString(),
                              QStringLiteral("2026-12-14"), QString(), QStringLiteral("메모 'x'"),
                              QStringLiteral("C00001"), QStringLiteral("6|둘째 현장")}));
        QCOMPARE(Column(w, kConstColName),
                 QStringLiteral("O'Kids 현장,햇살 현장,새 '현장',둘째 현장"));
        QCOMPARE(Column(w, kConstColCode), QStringLiteral("2,1,5,6"));
        QCOMPARE(Column(w, kConstColOverDate), QStringLiteral(",,2027-03-31,"));
        QCOMPARE(w.spList->ActiveRow(), 4);
        QCOMPARE(Env().messages->floats.size(), 2);
        QCOMPARE(
            Scalar("SELECT CONCAT_WS('|', ocode, ccode, constname, startdate, overdate, bigo, "
                   "charge2, con_tel, "
                   "zipcode) FROM {db}.constrt WHERE code = 5"),
            QStringLiteral("1|C00001|새 '현장'|2026-12-14|2027-03-31|메모 'x'|홍반장|02-9-9|"));
    }

    // Adding from the office's list (no customer): the new site is reported as leaving the list.
    void addWithoutCustomer() {
        platform::SaveSetting(platform::gsAppTitle, QStringLiteral("Config"),
                              QStringLiteral("chkContinueAdd_Const"), QStringLiteral("0"));
        FrmConst_sel w;
        w.FindRecords(QString(), QString());
        WhenDialogShown([](FrmConst_save* d) {
            d->fbCust->FindName(QStringLiteral("C00003"));
            d->htField[1]->setText(QStringLiteral("마바 현장"));
            d->btnSave->click();
        });
        w.btnRecAdd_Click();
        QCOMPARE(LastBox(), QStringLiteral("거래처가 변경되었기 때문에 검색목록에서 제외 "
                                           "되며\r\n\r\n해당 거래처로 검색시 나타납니다."));
        QCOMPARE(w.spList->MaxRows(), 3);
        QCOMPARE(Scalar("SELECT ccode FROM {db}.constrt WHERE constname = '마바 현장'"),
                 QStringLiteral("C00003"));
    }

    // Changing the active site: its row keeps its place and shows the new values; moving it to
    // another customer removes the row.
    void editFromTheList() {
        FrmConst_sel w;
        w.FindRecords(QString(), Customer("C00001", "가나"));
        w.spList->SetActiveCell(1, 2);
        WhenDialogShown([](FrmConst_save* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("공사 - 『수정』"));
            QCOMPARE(d->htField[1]->Text(), QStringLiteral("햇살 현장"));
            QCOMPARE(d->fbCust->Text(), QStringLiteral("가나"));
            QVERIFY(!d->chkContinueAdd->isVisible());
            d->hdField[1]->setText(QStringLiteral("2027-02-01"));
            d->btnSave->click();
        });
        w.btnRecEdit_Click();
        QCOMPARE(Column(w, kConstColName), QStringLiteral("O'Kids 현장,햇살 현장"));
        QCOMPARE(Column(w, kConstColOverDate), QStringLiteral(",2027-02-01"));
        QCOMPARE(w.spList->ActiveRow(), 2);

        w.spList->SetActiveCell(1, 1);
        WhenDialogShown([](FrmConst_save* d) {
            d->fbCust->FindName(QStringLiteral("C00003"));
            d->btnSave->click();
        });
        w.btnRecEdit_Click();
        QCOMPARE(LastBox(), QStringLiteral("거래처가 변경되었기 때문에 검색목록에서 제외 "
                                           "되며\r\n\r\n해당 거래처로 검색시 나타납니다."));
        QCOMPARE(Column(w, kConstColName), QStringLiteral("햇살 현장"));
        QCOMPARE(Scalar("SELECT ccode FROM {db}.constrt WHERE code = 2"), QStringLiteral("C00003"));
    }

    // A site referred to by a goods slip, estimate, payment, receipt or order keeps its customer;
    // so does one whose use cannot be read (with the read's one box).
    void usedSiteKeepsCustomer_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("usageRefused");
        for (const char* t : {"buy", "sale", "estimate_m", "payment", "receive", "ordbook_m", ""})
            QTest::newRow(*t ? t : "unused") << t << false;
        QTest::newRow("use not read") << "" << true;
    }
    void usedSiteKeepsCustomer() {
        QFETCH(QString, table);
        QFETCH(bool, usageRefused);
        if (!table.isEmpty())
            QVERIFY(custfixture::Exec(
                QStringLiteral("INSERT INTO {db}.%1 (gcode) VALUES (2)").arg(table)));
        if (usageRefused)
            db::gConn[0]->SetFaultHook([](const QString& sql) { return sql == ConstUsageSql(2) ? 1146u : 0u; });
        const auto unhook = qScopeGuard([] { db::gConn[0]->SetFaultHook(nullptr); });
        FrmConst_save d;
        d.SetFormMode(2, nullptr, QStringLiteral("2"), QString(), QString());
        QCOMPARE(d.fbCust->Enabled(), table.isEmpty() && !usageRefused);
        QCOMPARE(Env().messages->boxes.size(), usageRefused ? 1 : 0);
        QCOMPARE(d.txtBigo->toPlainText(), QStringLiteral("it's"));
    }

    // The save's checks in order, each leaving the dialog open and writing nothing.
    void saveChecks() {
        FrmConst_save d;
        d.SetFormMode(1, nullptr, QString(), QString(), QString());
        d.btnSave_Click();
        QCOMPARE(LastBox(), QStringLiteral("[공사명]은(는) 필수 입력 사항입니다."));
        d.htField[1]->setText(QStringLiteral("햇살 현장"));
        d.btnSave_Click();
        QCOMPARE(LastBox(), QStringLiteral("거래처가 입력되지 않았습니다.\r\n만약, 거래처명을 "
                                           "입력하였다면 거래처란에서 엔터키를 눌러주세요."));
        d.fbCust->FindName(QStringLiteral("C00006"));
        d.fbUser->setText(QStringLiteral("박영업"));
        d.btnSave_Click();
        QCOMPARE(LastBox(), QStringLiteral("담당자 입력후 엔터를 치지 않아 코드를 알 수 "
                                           "없습니다.\r\n담당자에서 엔터를 치세요."));
        d.fbUser->setText(QString());
        // Another customer's site of that name: the question, No stops, Yes saves a second one.
        Env().messages->answers = {platform::vbNo};
        d.btnSave_Click();
        QCOMPARE(LastBox(),
                 QStringLiteral(
                     "『햇살 현장』는 이미 등록된 공사명입니다.\r\n\r\n그래도, 등록하시겠습니까?"));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.constrt"), QStringLiteral("4"));
        QVERIFY(d.AddedRec().isEmpty());
        Env().messages->answers = {platform::vbYes};
        d.btnSave_Click();
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.constrt WHERE constname = '햇살 현장'"),
                 QStringLiteral("2"));
        QCOMPARE(d.AddedRec(), QStringLiteral("5") + NUL + QStringLiteral("햇살 현장"));
    }

    // An edit that changes nothing is reported as not saved and keeps the dialog open; a changed
    // name is checked against the other sites only. Opened from inside another action (a line's
    // daycare cell edit opens the site search, and its 수정 this dialog), the save's box is shown
    // while the dialog is open, not when that action ends.
    void editWithoutChanges_data() {
        QTest::addColumn<bool>("insideAction");
        QTest::newRow("on its own") << false;
        QTest::newRow("inside a cell edit's action") << true;
    }
    void editWithoutChanges() {
        QFETCH(bool, insideAction);
        std::optional<db::Action> cellEdit;
        if (insideAction) cellEdit.emplace();
        FrmConst_save d;
        d.SetFormMode(2, nullptr, QStringLiteral("2"), QString(), QString());
        d.btnSave_Click();
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(LastBox(), QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
        QCOMPARE(d.result(), int(QDialog::Rejected));
        d.txtBigo->setPlainText(QStringLiteral("it's new"));
        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT bigo FROM {db}.constrt WHERE code = 2"),
                 QStringLiteral("it's new"));
        QVERIFY(d.AddedRec().isEmpty());
        cellEdit.reset();
        QCOMPARE(Env().messages->boxes.size(), 1);
    }

    // A write the server refuses: one box says nothing was saved, then the error and the
    // statement; the dialog stays.
    void refusedWriteOneBox() {
        FrmConst_save d;
        d.SetFormMode(2, nullptr, QStringLiteral("2"), QString(), QString());
        d.txtBigo->setPlainText(QStringLiteral("refused"));
        db::gConn[0]->SetFaultHook([](const QString& sql) { return sql.startsWith(QLatin1String("UPDATE")) ? 1644u : 0u; });
        d.btnSave_Click();
        db::gConn[0]->SetFaultHook(nullptr);
        QCOMPARE(Env().messages->boxes.size(), 1);
        QVERIFY2(LastBox().startsWith(
                     QStringLiteral("변경한 내용은 저장되지 않았습니다.\r\n\r\nError 1644")),
                 qPrintable(LastBox()));
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(Scalar("SELECT bigo FROM {db}.constrt WHERE code = 2") != QLatin1String("refused"));
    }

    // A completion date the box refused stays there for correcting and is never saved: leaving
    // the box says so, F2 says so again and stores nothing; the corrected date is saved.
    void refusedDateNeverSaved() {
        FrmConst_save d;
        d.SetFormMode(1, nullptr, QString(), QStringLiteral("C00001"), QStringLiteral("가나"));
        d.chkContinueAdd->setChecked(false);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.htField[1]->setText(QStringLiteral("새 현장"));
        QLineEdit* box = d.hdField[1]->meDate();
        const auto type = [&](const char* digits) {
            box->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            box->setCursorPosition(0);
            QTest::keyClicks(box, QLatin1String(digits));
        };
        type("20261340");
        QTest::keyClick(box, Qt::Key_Tab);
        QTRY_COMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(Env().messages->boxes[0].title, QStringLiteral("날짜입력 확인"));
        QTest::keyClick(&d, Qt::Key_F2);
        QCOMPARE(Env().messages->boxes.size(), 2);
        QCOMPARE(Env().messages->boxes[1].title, QStringLiteral("날짜입력 확인"));
        QVERIFY(box->hasFocus());
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.constrt"), QStringLiteral("4"));
        QVERIFY(d.isVisible());

        type("20270331");
        QTest::keyClick(&d, Qt::Key_F2);
        QCOMPARE(Env().messages->boxes.size(), 2);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT overdate FROM {db}.constrt WHERE constname = '새 현장'"), QStringLiteral("2027-03-31"));
    }

    // A new site starts at its name (the caller gives the customer); a site being changed starts
    // where the dialog's order begins.
    void firstFocus_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("add") << 1;
        QTest::newRow("edit") << 2;
    }
    void firstFocus() {
        QFETCH(int, mode);
        FrmConst_save d;
        d.SetFormMode(mode, nullptr, mode == 2 ? QStringLiteral("1") : QString(), QStringLiteral("C00001"),
                      QStringLiteral("가나"));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(d.htField[1]->isAncestorOf(focus), mode == 1);
    }

    // Text the database cannot hold is named before anything is compared or written, with the
    // focus in its box; a box takes no more characters than its column holds, with a notice.
    void storableText_data() {
        QTest::addColumn<int>("box");  // 1 to 4: htField, 5: the memo
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");  // "" when the save stores it without a box
        QTest::addColumn<QString>("memoColumn");  // the memo column's definition; "" as it is
        const QString tail = QStringLiteral("\r\n\r\n이 문자를 지우거나 다른 문자로 바꾸어 입력해 주십시오.");
        QTest::newRow("name") << 1 << "눈☃ 현장" << "눈☃ 현장"
                              << "[공사명]에 저장할 수 없는 문자가 있습니다: ☃" + tail << "";
        QTest::newRow("memo") << 5 << "메모 😀" << "메모 😀"
                              << "[메모]에 저장할 수 없는 문자가 있습니다: 😀" + tail << "";
        const QString contact = QString(40, QChar(u'홍'));
        QTest::newRow("contact longer than its column")
            << 2 << contact << contact.left(30)
            << "입력할 수 있는 글자 수(30자)를 넘어 30자까지만 입력되었습니다." << "";
        // The memo takes what its column holds, not the 200 it takes while that is not known.
        const QString memo = QString(230, QChar(u'메'));
        QTest::newRow("memo past 200 into a wider column") << 5 << memo << memo << "" << "VARCHAR(255)";
    }
    void storableText() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(QString, memoColumn);
        const auto restore = qScopeGuard(
            [] { custfixture::Exec("ALTER TABLE {db}.constrt MODIFY bigo VARCHAR(200) NOT NULL DEFAULT ''"); });
        if (!memoColumn.isEmpty())
            QVERIFY(custfixture::Exec(QStringLiteral("ALTER TABLE {db}.constrt MODIFY bigo %1 NOT NULL DEFAULT ''")
                                          .arg(memoColumn)));
        FrmConst_save d;
        d.SetFormMode(1, nullptr, QStringLiteral("새 현장"), QStringLiteral("C00001"), QStringLiteral("가나"));
        d.chkContinueAdd->setChecked(false);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QWidget* w = box == 5 ? static_cast<QWidget*>(d.txtBigo) : d.htField[box];
        // Put in as the user pastes it: only that is held to the box's limit.
        if (box == 5) {
            d.txtBigo->setFocus(Qt::TabFocusReason);
            d.txtBigo->insertPlainText(typed);
        } else {
            d.htField[box]->setFocus(Qt::TabFocusReason);
            d.htField[box]->txtBox()->selectAll();
            d.htField[box]->txtBox()->insert(typed);
        }
        QApplication::processEvents();
        QCOMPARE(box == 5 ? d.txtBigo->toPlainText() : d.htField[box]->Text(), shown);
        d.btnSave_Click();
        if (message.isEmpty()) {
            QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(LastBox()));
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(Scalar("SELECT bigo FROM {db}.constrt WHERE code = 5"), shown);
            return;
        }
        QCOMPARE(Env().messages->boxes.size(), 1);
        QCOMPARE(LastBox(), message);
        if (shown == typed) {
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QVERIFY(w->isAncestorOf(QApplication::focusWidget()) || w == QApplication::focusWidget());
            QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.constrt"), QStringLiteral("4"));
        } else {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(Scalar("SELECT charge2 FROM {db}.constrt WHERE code = 5"), shown);
        }
    }

    // The columns' sizes could not be read when the dialog opened, so a box took more than its
    // column holds. The save reads the sizes first: when that read fails too, one box says
    // nothing was stored (and the next save reads again); when it answers, the text is cut to its
    // column with the notice and nothing is stored until the user saves what is shown.
    void columnsNotReadWhenOpened_data() {
        QTest::addColumn<int>("box");  // 2: the contact (a column of 30), 5: the memo (narrowed to 20)
        QTest::addColumn<uint>("saveFault");  // the save's read of the sizes; 0: it answers
        QTest::newRow("contact, the save's read refused") << 2 << 1142u;
        QTest::newRow("contact, the save's read answers") << 2 << 0u;
        QTest::newRow("memo, the save's read answers") << 5 << 0u;
    }
    void columnsNotReadWhenOpened() {
        QFETCH(int, box);
        QFETCH(uint, saveFault);
        const auto restore = qScopeGuard(
            [] { custfixture::Exec("ALTER TABLE {db}.constrt MODIFY bigo VARCHAR(200) NOT NULL DEFAULT ''"); });
        if (box == 5) QVERIFY(custfixture::Exec("ALTER TABLE {db}.constrt MODIFY bigo VARCHAR(20) NOT NULL DEFAULT ''"));
        const int limit = box == 5 ? 20 : 30;
        uint fault = 1142u;
        db::gConn[0]->SetFaultHook(
            [&fault](const QString& sql) { return sql.startsWith(QLatin1String("SHOW COLUMNS")) ? fault : 0u; });
        const auto unhook = qScopeGuard([] { db::gConn[0]->SetFaultHook(nullptr); });
        FrmConst_save d;
        d.SetFormMode(1, nullptr, QStringLiteral("새 현장"), QStringLiteral("C00001"), QStringLiteral("가나"));
        d.chkContinueAdd->setChecked(false);
        const QString typed = QString(40, QChar(u'홍'));
        const auto shown = [&] { return box == 5 ? d.txtBigo->toPlainText() : d.htField[box]->Text(); };
        if (box == 5)
            d.txtBigo->setPlainText(typed);
        else
            d.htField[box]->setText(typed);
        QApplication::processEvents();
        QCOMPARE(shown(), typed);
        QVERIFY(Env().messages->boxes.isEmpty());

        custfixture::CheckSaveReadsColumnSizes([&] { d.btnSave_Click(); }, shown, typed, limit, saveFault, fault);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(Scalar("SELECT COUNT(*) FROM {db}.constrt"), QStringLiteral("4"));

        // Saved again: what the dialog shows is stored as shown.
        d.btnSave_Click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar(QStringLiteral("SELECT %1 FROM {db}.constrt WHERE code = 5").arg(box == 5 ? "bigo" : "charge2")),
                 typed.left(limit));
    }

    // A stored site is shown as stored in every box, whatever the boxes' rules (the name's 50
    // bytes, the memo's former 200 characters, the date boxes' form), and a save that changed
    // another box stores it unchanged.
    void storedValuesKept_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");  // the column's definition for the case; "" as it is
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("change");  // the box changed before the save: "memo" or "contact"
        QTest::newRow("name of 30 syllables") << "constname" << "" << QString(30, QChar(u'공')) << "memo";
        QTest::newRow("memo of 230 in VARCHAR(255)")
            << "bigo" << "VARCHAR(255)" << QString(230, QChar(u'메')) << "contact";
        QTest::newRow("memo of 300 in TEXT") << "bigo" << "TEXT" << QString(300, QChar(u'm')) << "contact";
        QTest::newRow("memo with line ends") << "bigo" << "" << "첫 줄\r\n둘째 줄" << "contact";
        QTest::newRow("start date with points") << "startdate" << "" << "2024.12.31" << "memo";
        QTest::newRow("start date not yet known") << "startdate" << "" << "미정" << "memo";
        QTest::newRow("completion date with slashes") << "overdate" << "" << "2024/1/5" << "memo";
    }
    void storedValuesKept() {
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(QString, change);
        const auto restore = qScopeGuard([] {
            custfixture::Exec("UPDATE {db}.constrt SET bigo = '' WHERE code = 2");
            custfixture::Exec("ALTER TABLE {db}.constrt MODIFY bigo VARCHAR(200) NOT NULL DEFAULT ''");
        });
        if (!type.isEmpty())
            QVERIFY(custfixture::Exec(QStringLiteral("ALTER TABLE {db}.constrt MODIFY %1 %2 NOT NULL").arg(column, type)));
        QVERIFY(custfixture::Exec(
            QStringLiteral("UPDATE {db}.constrt SET %1 = '%2' WHERE code = 2").arg(column, stored)));
        const QString before = Scalar(QStringLiteral("SELECT CONCAT(%1, '|') FROM {db}.constrt WHERE code = 2").arg(column));
        QCOMPARE(before, stored + QLatin1Char('|'));

        FrmConst_save d;
        d.SetFormMode(2, nullptr, QStringLiteral("2"), QString(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QApplication::processEvents();
        if (column == QLatin1String("constname")) {
            QCOMPARE(d.htField[1]->Text(), stored);
        } else if (column == QLatin1String("charge2")) {
            QCOMPARE(d.htField[2]->Text(), stored);
        } else if (column == QLatin1String("bigo")) {
            QString lines = stored;
            QCOMPARE(d.txtBigo->toPlainText(), lines.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        } else {
            // A date the box cannot show in its form is shown beside it.
            QLabel* note = d.lblStoredDate[column == QLatin1String("startdate") ? 0 : 1];
            QVERIFY(note->isVisible());
            QVERIFY2(note->text().endsWith(stored), qPrintable(note->text()));
        }
        QVERIFY(Env().messages->boxes.isEmpty());

        // Another box changed by the user, then saved.
        if (change == QLatin1String("memo")) {
            d.txtBigo->setFocus(Qt::TabFocusReason);
            d.txtBigo->moveCursor(QTextCursor::End);
            d.txtBigo->insertPlainText(QStringLiteral(" 추가"));
        } else {
            d.htField[2]->setFocus(Qt::TabFocusReason);
            QTest::keyClick(d.htField[2]->txtBox(), Qt::Key_End);
            QTest::keyClicks(d.htField[2]->txtBox(), QStringLiteral("x"));
        }
        d.btnSave->click();
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(LastBox()));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar(QStringLiteral("SELECT CONCAT(%1, '|') FROM {db}.constrt WHERE code = 2").arg(column)), before);
        QVERIFY(Scalar(QStringLiteral("SELECT CONCAT(bigo, charge2) FROM {db}.constrt WHERE code = 2"))
                    .contains(change == QLatin1String("memo") ? QStringLiteral(" 추가") : QStringLiteral("x")));
    }

    // A stored date the date box cannot show stands beside it and is kept by a save, until the
    // user empties it with the button beside it, or types into the box and erases what was
    // typed: the save then writes the empty box, and the site is no longer completed.
    void storedDateCleared_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("how");
        QTest::newRow("not yet known, the button beside it") << "미정" << "button";
        QTest::newRow("not yet known, a date typed and erased") << "미정" << "typed and erased";
        QTest::newRow("with points, the button beside it") << "2024.12.31" << "button";
    }
    void storedDateCleared() {
        QFETCH(QString, stored);
        QFETCH(QString, how);
        QVERIFY(custfixture::Exec(QStringLiteral("UPDATE {db}.constrt SET overdate = '%1' WHERE code = 2").arg(stored)));
        FrmConst_save d;
        d.SetFormMode(2, nullptr, QStringLiteral("2"), QString(), QString());
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QVERIFY(d.lblStoredDate[1]->isVisible());
        QVERIFY(d.btnClearDate[1]->isVisible());
        QVERIFY(!d.btnClearDate[0]->isVisible());
        // Shown whole beside its button.
        QVERIFY(d.lblStoredDate[1]->sizeHint().width() <= d.lblStoredDate[1]->width());
        QVERIFY(!d.lblStoredDate[1]->geometry().intersects(d.btnClearDate[1]->geometry()));
        if (how == QLatin1String("button")) {
            d.btnClearDate[1]->click();
        } else {
            QLineEdit* box = d.hdField[1]->meDate();
            box->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            box->setCursorPosition(0);
            QTest::keyClick(box, Qt::Key_2);
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(d.hdField[1]->Text(), QString());
        }
        QVERIFY(!d.lblStoredDate[1]->isVisible());
        QCOMPARE(d.hdField[1]->Text(), QString());
        d.btnSave_Click();
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(LastBox()));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(Scalar("SELECT CONCAT(overdate, '|') FROM {db}.constrt WHERE code = 2"), QStringLiteral("|"));
    }

    // A site changed from the list keeps in its row what is stored: a completion date the date
    // box cannot show, kept by a save of the memo, and the memo as written.
    void listRowShowsStoredSite() {
        QVERIFY(custfixture::Exec("UPDATE {db}.constrt SET overdate = '2024.12.31' WHERE code = 2"));
        FrmConst_sel w;
        w.FindRecords(QString(), Customer("C00001", "가나"));
        const int row = int(Column(w, kConstColCode).split(QLatin1Char(',')).indexOf(QStringLiteral("2"))) + 1;
        QVERIFY(row > 0);
        QCOMPARE(w.spList->Model()->Text(kConstColOverDate, row), QStringLiteral("2024.12.31"));
        w.spList->SetActiveCell(1, row);
        WhenDialogShown([](FrmConst_save* d) {
            d->txtBigo->setFocus(Qt::TabFocusReason);
            d->txtBigo->moveCursor(QTextCursor::End);
            d->txtBigo->insertPlainText(QStringLiteral(" 추가"));
            d->btnSave->click();
        });
        w.btnRecEdit_Click();
        QVERIFY2(Env().messages->boxes.isEmpty(), qPrintable(LastBox()));
        QCOMPARE(Scalar("SELECT CONCAT(overdate, '|', bigo) FROM {db}.constrt WHERE code = 2"),
                 QStringLiteral("2024.12.31|it's 추가"));
        QCOMPARE(w.spList->Model()->Text(kConstColOverDate, row), QStringLiteral("2024.12.31"));
        QCOMPARE(w.spList->Model()->Text(kConstColMemo, row), QStringLiteral("it's 추가"));
    }

    // A new site started from a search word longer than the name box types: the word is shown
    // whole, compared whole with the stored names and stored whole.
    void newSiteFromLongWord() {
        const QString word = QString(30, QChar(u'새'));
        QVERIFY(custfixture::Exec(QStringLiteral("UPDATE {db}.constrt SET constname = '%1' WHERE code = 3").arg(word)));
        FrmConst_save d;
        d.SetFormMode(1, nullptr, word, QStringLiteral("C00001"), QStringLiteral("가나"));
        d.chkContinueAdd->setChecked(false);
        QCOMPARE(d.htField[1]->Text(), word);
        Env().messages->answers = {platform::vbYes};
        d.btnSave_Click();
        QCOMPARE(LastBox(), QStringLiteral("『%1』는 이미 등록된 공사명입니다.\r\n\r\n그래도, 등록하시겠습니까?").arg(word));
        QCOMPARE(Scalar(QStringLiteral("SELECT COUNT(*) FROM {db}.constrt WHERE constname = '%1'").arg(word)),
                 QStringLiteral("2"));
    }

    // The site finder offers a registration when a customer's search found nothing.
    void finderRegistersNewSite() {
        QString code;
        Env().messages->answers = {platform::vbYes};
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<FrmConst_save*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->htField[1]->Text(), QStringLiteral("새현장"));
            d->chkContinueAdd->setChecked(false);
            d->btnSave->click();
        });
        QCOMPARE(FindConstSite(QStringLiteral("새현장"), code, nullptr, 0, true,
                               Customer("C00002", "다라"), nullptr, false),
                 QStringLiteral("새현장"));
        QCOMPARE(code, QStringLiteral("5"));
    }
};

ORDAVO_TEST_MAIN(TestConstSel)
#include "tst_constsel.moc"
