// The dialogs whose box, after a save that got no answer, promises to ask the server itself (the
// password change, a new site, a changed site, the purchase price, a customer's registration): the
// promise is kept whether the server comes back while the box is read or stays away past it.
// Faults: the server frozen past the read limit at the write; the write carried out and its answer
// lost, the server then killed; the connection lost before the write reached the server, the
// server then killed.
//
// Back while the box is read: the dialog looks the save up once the box is read, and closes as
// after a stored save, or says the change is not stored and the next save writes it. Away past the
// box: a second box says the check could not be made; 저장 pressed while the server is still away
// says so again and writes nothing; pressed once it is back, the dialog looks the earlier save up
// first. With the boxes as they were, it closes as stored when the save landed, and writes only
// when it did not. With a box changed after the boxes (the user's correction), what is stored is
// the correction, once, told as any stored save (a new site is not added twice). Either way the
// change is stored once and the outcome is told in one box. A correction the server refuses is
// told in one box that says first which values are in force. The password dialog, after a server
// that did not answer in time, connects to nothing while it is away: it gives no second box,
// answers 저장 at once that the check waits, and looks the save up itself once the server answers
// again, saying in a line that the earlier password is in force where a correction was typed.
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <memory>

#include "controls/FrmCngPWD.h"
#include "select/FrmCust_save.h"
#include "select/FrmProdBuyPrice_save.h"
#include "controls/YQText.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/Application.h"
#include "select/CustFixture.h"
#include "select/FrmConst_save.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"

using custfixture::Scalar;
using testing::Env;
using testing::TestServer;
using namespace testing::faults;

namespace {

const QString kCust = QStringLiteral("C00001");
const QString kOldPwd = QStringLiteral("Ol7d"), kNewPwd = QStringLiteral("n'W\\9 "), kCorrectedPwd = QStringLiteral("c0rr'");
const QString kNewSite = QStringLiteral("새 현장 O'Neil");

enum Dialog { kPassword, kSiteAdd, kSiteEdit, kPrice, kCustomer, kDialogCount };
const char* const kDialogNames[] = {"password change", "new site", "changed site", "purchase price",
                                    "customer registration"};
// The dialog's write, by the start of its statement (a registration's COMMIT: its rows are
// written in one transaction).
const char* const kWrites[] = {"UPDATE customer", "INSERT INTO constrt", "UPDATE constrt", "UPDATE product_d",
                               "COMMIT"};

enum Loss { kFrozen, kLostAfterRun, kLostBeforeRun };
const char* const kLossNames[] = {"server frozen", "answer lost after the write, server killed",
                                   "connection lost before the write, server killed"};

// When the server is back: while the first box is read, or after the boxes, the boxes left as
// they were or one of them changed (the user's correction) before 저장 is pressed again.
enum Back { kWhileBoxRead, kAfterUnchanged, kAfterCorrected };
const char* const kBackNames[] = {"back while the box is read", "back after the box",
                                  "back after the box, a box corrected"};

// What the database holds of the dialog's change; what it holds once the change is stored, and
// once the correction is.
QString Stored(int dialog) {
    switch (dialog) {
    case kPassword:
        return Scalar(QStringLiteral("SELECT HEX(loginpwd) FROM {db}.customer WHERE code = '%1'").arg(kCust));
    case kSiteAdd:
        return Scalar(QStringLiteral("SELECT GROUP_CONCAT(con_fax ORDER BY code) FROM {db}.constrt "
                                     "WHERE constname = '새 현장 O''Neil'"));
    case kSiteEdit:
        return Scalar(QStringLiteral("SELECT CONCAT_WS('|', bigo, con_tel) FROM {db}.constrt WHERE code = 2"));
    case kPrice:
        return Scalar(QStringLiteral(
            "SELECT CONCAT(buyprice, '/', saleprice) FROM {db}.product_d WHERE pcode = 'P''1' AND ocode = 1"));
    default:
        return Scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', telno1, (SELECT COUNT(*) FROM "
                                     "{db}.cust_base b WHERE b.ccode = c.code)) ORDER BY code) FROM "
                                     "{db}.customer c WHERE compname = '새한 O''Neil'"));
    }
}
QString StoredOnce(int dialog, bool corrected = false) {
    switch (dialog) {
    case kPassword:
        return QString::fromLatin1((corrected ? kCorrectedPwd : kNewPwd).toLatin1().toHex().toUpper());
    case kSiteAdd: return corrected ? QStringLiteral("02-555-9999") : QStringLiteral("02-555-1234");
    case kSiteEdit: return corrected ? QStringLiteral("it's changed|02-777-9999") : QStringLiteral("it's changed|02-777-8888");
    case kPrice: return corrected ? QStringLiteral("14000.00/14000.00") : QStringLiteral("13000.00/13000.00");
    default: return corrected ? QStringLiteral("02-333-9999|1") : QStringLiteral("02-333-4444|1");
    }
}

// The site search window as the dialog's caller: what each call-back was given.
struct SiteList : QWidget, selection::SiteListWindow {
    QStringList synced;
    void SyncUpdateConst(selection::FrmConst_save* f, int mode) override {
        synced << QStringLiteral("%1:%2:%3").arg(mode).arg(f->htField[0]->Text(), f->htField[1]->Text());
    }
};

// One of the dialogs, filled in as the user types it.
struct Typed {
    int which;
    SiteList list;
    std::unique_ptr<controls::FrmCngPWD> password;
    std::unique_ptr<selection::FrmConst_save> site;
    std::unique_ptr<selection::FrmProdBuyPrice_save> price;
    std::unique_ptr<selection::FrmCust_save> customer;

    explicit Typed(int dialog) : which(dialog) {
        switch (dialog) {
        case kPassword:
            password = std::make_unique<controls::FrmCngPWD>();
            password->show();
            password->htField[0]->setText(kOldPwd);
            password->htField[1]->setText(kNewPwd);
            password->htField[2]->setText(kNewPwd);
            return;
        case kPrice:
            price = std::make_unique<selection::FrmProdBuyPrice_save>();
            price->SetFormMode(QStringLiteral("P'1"));
            price->show();
            price->htField->setText(QStringLiteral("13000"));
            return;
        case kCustomer:
            customer = std::make_unique<selection::FrmCust_save>();
            customer->show();
            customer->htField[1]->setText(QStringLiteral("새한 O'Neil"));
            customer->htField[19]->setText(QStringLiteral("saehan"));
            customer->htField[21]->setText(QStringLiteral("pw12"));
            customer->htField[6]->setText(QStringLiteral("220-81-62517"));
            customer->htField[3]->setText(QStringLiteral("02-333-4444"));
            return;
        default: break;
        }
        site = std::make_unique<selection::FrmConst_save>();
        if (dialog == kSiteEdit) {
            site->SetFormMode(2, &list, QStringLiteral("2"), QString(), QString());
            site->txtBigo->setPlainText(QStringLiteral("it's changed"));
            site->htField[3]->setText(QStringLiteral("02-777-8888"));
        } else {
            site->SetFormMode(1, &list, kNewSite, kCust, QStringLiteral("가나"));
            site->chkContinueAdd->setChecked(false);
            site->htField[4]->setText(QStringLiteral("02-555-1234"));
        }
        site->show();
    }
    // The user's correction, made after the boxes: a box of the change typed otherwise. A
    // registered customer is not changed by the registration dialog: its telephone typed
    // otherwise is told as not stored.
    void Correct() {
        switch (which) {
        case kPassword:
            password->htField[1]->setText(kCorrectedPwd);
            password->htField[2]->setText(kCorrectedPwd);
            break;
        case kSiteAdd: site->htField[4]->setText(QStringLiteral("02-555-9999")); break;
        case kSiteEdit: site->htField[3]->setText(QStringLiteral("02-777-9999")); break;
        case kPrice: price->htField->setText(QStringLiteral("14000")); break;
        default: customer->htField[3]->setText(QStringLiteral("02-333-9999")); break;
        }
    }
    QDialog* dialog() const {
        if (password) return password.get();
        if (price) return price.get();
        if (customer) return customer.get();
        return site.get();
    }
    // 저장, guarded as the program guards every event.
    void Save() {
        platform::RunGuarded([this] {
            if (password)
                password->Save();
            else if (price)
                price->btnSave_Click();
            else if (customer)
                customer->btnSave_Click();
            else
                site->btnSave_Click();
        });
        QApplication::processEvents();
    }
    bool Closed() const { return dialog()->result() == QDialog::Accepted; }
};

}  // namespace

class TestSaveLookup : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!TestServer::Promised()) return;
        QVERIFY2(TestServer::Answers(), "the test server was promised but does not answer");
        QVERIFY(custfixture::Create());
        QVERIFY(custfixture::Exec(QStringLiteral("CREATE TABLE {db}.product_d LIKE tallyn_hanbit.product_d")));
    }
    void cleanupTestCase() {
        EndSession();
        if (TestServer::Promised()) custfixture::Drop();
    }
    void init() {
        testing::ResetEnvironment();
        StartCase();
        QVERIFY(custfixture::Fill());
        QVERIFY(custfixture::Exec(
            QStringLiteral("UPDATE {db}.customer SET loginpwd = '%1' WHERE code = '%2'").arg(kOldPwd, kCust)));
        QVERIFY(custfixture::Exec(QStringLiteral("DELETE FROM {db}.product_d")));
        QVERIFY(custfixture::Exec(QStringLiteral("INSERT INTO {db}.product_d (pcode, ocode, buyprice, saleprice) "
                                                 "VALUES ('P''1', 1, 12500, 15000), ('P''1', 2, 9000, 9500)")));
        QVERIFY(custfixture::Connect());
        db::giOCode = 1;
        db::giPriceDec = 0;
        db::gsCustCode = kCust;
        ResetBoxes();
    }
    void cleanup() {
        EndSession();
        TestServer::Thaw();
        TestServer::Answers();
    }

    void promisedCheck_data() {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("back");
        // Run in parts side by side (tests/CMakeLists.txt): each part takes its share of the rows.
        const int rows = kDialogCount * (kLostBeforeRun - kFrozen + 1) * (kAfterCorrected - kWhileBoxRead + 1);
        const QList<bool> mine = testing::TablePart::OfThisRun().TakesInTurn(QList<double>(rows, 1.0));
        int row = 0;
        for (int dialog = kPassword; dialog < kDialogCount; ++dialog)
            for (int fault = kFrozen; fault <= kLostBeforeRun; ++fault)
                for (int back = kWhileBoxRead; back <= kAfterCorrected; ++back)
                    if (mine[row++])
                        QTest::addRow("%s, %s, %s", kDialogNames[dialog], kLossNames[fault], kBackNames[back])
                            << dialog << fault << back;
    }
    void promisedCheck() {
        QFETCH(int, dialog);
        QFETCH(int, fault);
        QFETCH(int, back);
        const QString before = Stored(dialog);
        QVERIFY(before != StoredOnce(dialog));
        // The write lands when the server carries it out: frozen, or answered and then lost.
        const bool lands = fault != kLostBeforeRun;
        // A registered customer is not changed by the dialog: a correction after its registration
        // landed is told as not stored.
        const bool corrected = back == kAfterCorrected;
        const bool correctionStored = corrected && !(dialog == kCustomer && lands);
        // The password dialog, after a server that did not answer in time, waits for it to answer
        // again before it looks the save up.
        const bool looksUpItself = dialog == kPassword && fault == kFrozen;

        // A site of a name in use is saved all the same when the user says so: a second save of a
        // site that landed would store it twice.
        Env().messages->yesToQuestions = true;
        Typed typed(dialog);
        bool away = false;
        const auto comeBack = [&] {
            if (!away) return;
            away = false;
            if (fault == kFrozen) {
                TestServer::Thaw();
                // The server carries out what it had taken in.
                for (int i = 0; i < 150 && Stored(dialog) != StoredOnce(dialog); ++i) QTest::qWait(20);
            } else {
                QVERIFY(TestServer::Start());
            }
        };
        const auto revive = qScopeGuard([&] {
            if (away && fault != kFrozen) TestServer::Start();
            TestServer::Thaw();
        });
        bool hit = false, killed = false;
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
            if (hit || !sql.startsWith(QLatin1String(kWrites[dialog]))) return 0u;
            hit = true;
            switch (fault) {
            case kFrozen: away = TestServer::Freeze(); return 0u;
            case kLostAfterRun: return 2013u | db::cMySQL::kFaultAfterRun;
            default: away = TestServer::Kill(); return 2013u;
            }
        });
        // The answer lost after the write ran: the server dies as the client connects again.
        db::gConn[0]->SetInitHook([&] {
            if (fault == kLostAfterRun && hit && !killed) away = killed = TestServer::Kill();
            return false;
        });
        if (back == kWhileBoxRead)
            Env().messages->openWhile = [&] {
                comeBack();
                return false;
            };

        typed.Save();
        QVERIFY(hit);
        db::gConn[0]->SetFaultHook(nullptr);
        db::gConn[0]->SetInitHook(nullptr);
        const auto& boxes = Env().messages->boxes;
        QVERIFY(!boxes.isEmpty());

        if (back == kWhileBoxRead) {
            if (lands) {
                // Looked up once the box was read: stored, and the dialog closes as after a save.
                QCOMPARE(boxes.size(), 1);
            } else {
                QCOMPARE(boxes.size(), 2);
                QVERIFY2(boxes[1].text.startsWith(QStringLiteral("확인 결과")) &&
                             boxes[1].text.contains(QStringLiteral("않았습니다")),
                         qPrintable(boxes[1].text));
                QVERIFY(!typed.Closed());
                QCOMPARE(Stored(dialog), before);
                typed.Save();
                QCOMPARE(boxes.size(), 2);
            }
        } else if (looksUpItself) {
            // Nothing is connected to while the server does not answer: no second box after the
            // first, 저장 is told at once that the check waits, and the dialog looks the save up
            // itself once the server answers again (a correction typed meanwhile stays).
            QCOMPARE(boxes.size(), 1);
            typed.Save();
            QCOMPARE(boxes.size(), 2);
            QVERIFY2(boxes[1].text.contains(QStringLiteral("확인하지 못했습니다")), qPrintable(boxes[1].text));
            if (corrected) typed.Correct();
            comeBack();
            if (corrected) {
                QTRY_VERIFY_WITH_TIMEOUT(Env().messages->floats.size() == 1, 20000);
                QVERIFY2(Env().messages->floats[0].startsWith(QStringLiteral("앞서 저장한")), qPrintable(Env().messages->floats[0]));
                typed.Save();
            }
            QCOMPARE(boxes.size(), 2);
        } else {
            // The check could not be made, and the dialog says so.
            QCOMPARE(boxes.size(), 2);
            QVERIFY2(boxes[1].text.contains(QStringLiteral("확인하지 못했습니다")), qPrintable(boxes[1].text));
            QVERIFY(Env().messages->floats.isEmpty());
            QVERIFY(!typed.Closed());
            // Pressed again while the server is still away: said again, nothing written.
            typed.Save();
            QCOMPARE(boxes.size(), 3);
            QCOMPARE(boxes[2].text, boxes[1].text);
            QVERIFY(!typed.Closed());
            comeBack();
            QCOMPARE(Stored(dialog), lands ? StoredOnce(dialog) : before);
            if (corrected) typed.Correct();
            // Pressed once it is back: the earlier save is looked up first.
            typed.Save();
            if (corrected && !correctionStored) {
                // One box says which values are in force, and that the correction is not stored.
                QCOMPARE(boxes.size(), 4);
                QVERIFY2(boxes[3].text.contains(QStringLiteral("앞서 저장한")) &&
                             boxes[3].text.contains(QStringLiteral("저장되지 않았습니다")),
                         qPrintable(boxes[3].text));
                QVERIFY(Env().messages->floats.isEmpty());
            } else {
                QCOMPARE(boxes.size(), 3);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(typed.Closed(), 20000);
        if (!corrected || correctionStored) QCOMPARE(Env().messages->floats.size(), looksUpItself && corrected ? 2 : 1);
        QCOMPARE(Stored(dialog), StoredOnce(dialog, correctionStored));
        if (dialog == kSiteAdd) {
            const QString code = Scalar(QStringLiteral("SELECT MAX(code) FROM {db}.constrt"));
            QCOMPARE(typed.site->htField[0]->Text(), code);
            QCOMPARE(typed.site->AddedRec(), code + QChar(u'\0') + kNewSite);
            QCOMPARE(typed.list.synced, QStringList{QStringLiteral("1:%1:%2").arg(code, kNewSite)});
        } else if (dialog == kSiteEdit) {
            QCOMPARE(typed.list.synced, QStringList{QStringLiteral("2:2:O'Kids 현장")});
        } else if (dialog == kCustomer) {
            QCOMPARE(typed.customer->htField[0]->Text(),
                     Scalar(QStringLiteral("SELECT code FROM {db}.customer WHERE compname = '새한 O''Neil'")));
        }
        // The first box promised the dialog's own check: the user cannot query from inside it.
        QVERIFY2(boxes[0].text.contains(QStringLiteral("확인할 수 없습니다")) &&
                     boxes[0].text.contains(QStringLiteral("다시 확인합니다")),
                 qPrintable(boxes[0].text));
        QVERIFY2(!boxes[0].text.contains(QStringLiteral("다시 조회")), qPrintable(boxes[0].text));
    }

    // The earlier save found stored, the correction written after it refused by the server: one
    // box says first that the earlier values are in force, then that the correction is not
    // stored; the dialog stays with the correction, and the next save stores it (a new site
    // still once).
    void correctionRefused_data() {
        QTest::addColumn<int>("dialog");
        for (const int d : {kPassword, kSiteAdd, kSiteEdit, kPrice}) QTest::addRow("%s", kDialogNames[d]) << d;
    }
    void correctionRefused() {
        QFETCH(int, dialog);
        Env().messages->yesToQuestions = true;
        Typed typed(dialog);
        const auto thaw = qScopeGuard([] { TestServer::Thaw(); });
        unsigned answer = 0;
        bool frozen = false;
        // The first save's write meets a frozen server; later, a refusal meets every write (a
        // new site's correction is an UPDATE of the site added).
        db::gConn[0]->SetFaultHook([&](const QString& sql) -> unsigned {
            if (!frozen && sql.startsWith(QLatin1String(kWrites[dialog]))) frozen = TestServer::Freeze();
            return sql.startsWith(QLatin1String("UPDATE ")) || sql.startsWith(QLatin1String("INSERT ")) ? answer : 0u;
        });
        typed.Save();
        const auto& boxes = Env().messages->boxes;
        // The password dialog looks the save up itself once the server answers again, and says in
        // a line that the earlier password is in force; the other dialogs' second box says the
        // check could not be made, and the box of the next save says it first.
        const bool looksUpItself = dialog == kPassword;
        QCOMPARE(boxes.size(), looksUpItself ? 1 : 2);
        if (looksUpItself) typed.Correct();
        TestServer::Thaw();
        for (int i = 0; i < 150 && Stored(dialog) != StoredOnce(dialog); ++i) QTest::qWait(20);
        QCOMPARE(Stored(dialog), StoredOnce(dialog));
        if (looksUpItself)
            QTRY_VERIFY_WITH_TIMEOUT(Env().messages->floats.size() == 1, 20000);
        else
            typed.Correct();
        const int told = int(boxes.size()), lines = int(Env().messages->floats.size());

        answer = 1644u;
        typed.Save();
        QCOMPARE(int(boxes.size()), told + 1);
        QVERIFY2((looksUpItself || boxes.last().text.startsWith(QStringLiteral("앞서 저장한"))) &&
                     boxes.last().text.contains(QStringLiteral("저장되지 않았습니다")),
                 qPrintable(boxes.last().text));
        QCOMPARE(int(Env().messages->floats.size()), lines);
        QVERIFY(!typed.Closed());
        QCOMPARE(Stored(dialog), StoredOnce(dialog));

        answer = 0;
        typed.Save();
        QCOMPARE(int(boxes.size()), told + 1);
        QCOMPARE(int(Env().messages->floats.size()), lines + 1);
        QVERIFY(typed.Closed());
        QCOMPARE(Stored(dialog), StoredOnce(dialog, true));
    }
};

ORDAVO_FAULT_TABLE_MAIN(TestSaveLookup)
#include "tst_savelookup.moc"
