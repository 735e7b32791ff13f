#pragma once
// A scratch subscriber database "qcust" for the customer and site windows: the tables copied from
// tallyn_hanbit, filled by each test with the rows below (or its own). The session connects to it
// with the tests' account.
//
// Offices: 1 "(주) 본 사", 2 "부산 지점". Group G1 "가 그룹". Staff 01 박영업.
// Customers (code, alias, office, part, charge, group, extras):
//   C00001 가나  office 1  part 1  01  G1  (주)가나상사, telno2 02-1234-5678
//   C00002 다라  office 1  part 0      G1  make type 1
//   C00003 마바  office 1  part 2  01
//   C00004 숨은  office 1  part 1          hidden
//   C00005 부산  office 2  part 1
//   C00006 공유  office 2  part 1          shared, memo "it's memo"
// Sites: 1 햇살 현장 (C00001, office 1), 2 O'Kids 현장 (C00001, office 1, memo "it's"),
//        3 다라 현장 (C00002, office 1), 4 부산 현장 (C00005, office 2).
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "support/TestSupport.h"

namespace custfixture {

inline const QString kDb = QStringLiteral("qcust");

inline const QStringList kTables = {"customer",   "cust_base", "office",  "local_user",
                                    "custgroup",  "constrt",   "buy",     "sale",
                                    "estimate_m", "payment",   "receive", "ordbook_m"};

inline QStringList Rows() {
    return {
        "INSERT INTO office (code, compname) VALUES (1, '(주) 본 사'), (2, '부산 지점')",
        "INSERT INTO custgroup (code, name) VALUES ('G1', '가 그룹')",
        "INSERT INTO local_user (code, loginid, name, ocode) VALUES ('01', 'STAFF1', '박영업', 1)",
        "INSERT INTO customer (code, compname, compalias, ceoname, compsn, telno1, telno2, hpno, "
        "addr1, addr2, bigo, "
        "part, loginid, loginpwd, ocode, charge, gcode, hidden, custshare, maketype) VALUES "
        "('C00001', '(주)가나상사', '가나', '김가나', '123-45-67891', '02-111-2222', "
        "'02-1234-5678', '010-1111-2222', "
        "'서울 종로구', '1번지', '', 1, 'GANA', '1', 1, '01', 'G1', 0, 0, 0), "
        "('C00002', '다라상회', '다라', '', '', '', '', '', '', '', '', 0, 'DARA', '1', 1, '', "
        "'G1', 0, 0, 1), "
        "('C00003', '마바공업', '마바', '', '', '', '', '', '', '', '', 2, 'MABA', '1', 1, '01', "
        "'', 0, 0, 0), "
        "('C00004', '숨은상사', '숨은', '', '', '', '', '', '', '', '', 1, 'HIDE', '1', 1, '', '', "
        "1, 0, 0), "
        "('C00005', '부산상사', '부산', '', '', '', '', '', '', '', '', 1, 'BUSAN', '1', 2, '', "
        "'', 0, 0, 0), "
        "('C00006', '공유상사', '공유', '', '', '', '', '', '', '', 'it''s memo', 1, 'SHARE', '1', "
        "2, '', '', 0, 1, 0)",
        "INSERT INTO constrt (code, ocode, ccode, constname, overdate, bigo) VALUES "
        "(1, 1, 'C00001', '햇살 현장', '', ''), (2, 1, 'C00001', 'O''Kids 현장', '', 'it''s'), "
        "(3, 1, 'C00002', '다라 현장', '', ''), (4, 2, 'C00005', '부산 현장', '', '')",
    };
}

inline bool Create() {
    if (!testing::TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDb)))
        return false;
    if (!testing::TestServer::Exec(
            QStringLiteral("CREATE DATABASE %1 CHARACTER SET euckr COLLATE euckr_korean_ci")
                .arg(kDb)))
        return false;
    for (const QString& t : kTables)
        if (!testing::TestServer::Exec(
                QStringLiteral("CREATE TABLE %1.%2 LIKE tallyn_hanbit.%2").arg(kDb, t)))
            return false;
    return true;
}

// Empties every table and writes the rows of the fixture anew.
inline bool Fill(bool withRows = true) {
    for (const QString& t : kTables)
        if (!testing::TestServer::Exec(QStringLiteral("DELETE FROM %1.%2").arg(kDb, t)))
            return false;
    if (!testing::TestServer::Exec(
            QStringLiteral("ALTER TABLE %1.constrt AUTO_INCREMENT = 1").arg(kDb)))
        return false;
    if (!withRows) return true;
    for (QString row : Rows())
        if (!testing::TestServer::Exec(row.replace(QLatin1String("INSERT INTO "),
                                                   QStringLiteral("INSERT INTO %1.").arg(kDb))))
            return false;
    return true;
}

inline void Drop() {
    testing::TestServer::Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDb));
}

inline bool Connect() {
    db::gsDBName = kDb;
    return db::DBInit(testing::TestServer::Host(), testing::TestServer::AdminUser(),
                      testing::TestServer::AdminPassword(), kDb, QString(), 1,
                      QStringLiteral("euckr"));
}

// A value read back from the scratch database.
inline QString Scalar(const QString& sql) {
    QString s = sql;
    return testing::TestServer::Scalar(s.replace(QLatin1String("{db}"), kDb));
}
inline bool Exec(const QString& sql) {
    QString s = sql;
    return testing::TestServer::Exec(s.replace(QLatin1String("{db}"), kDb));
}

// The start of each test: the fixture rows anew, the session on the scratch database, office 1.
inline bool Begin() {
    if (!Fill() || !Connect()) return false;
    db::giOCode = 1;
    return true;
}

// Runs f on the window of type W once it is shown modally (and closes it afterwards when
// closeAfter is set); closes whatever modal window is left after a while, so that a failing step
// never leaves the test waiting. what names the window in the warning when it is not shown.
template <class W>
void WhenModalShown(const char* what, std::function<void(W*)> f, bool closeAfter) {
    QTimer::singleShot(0, [what, f, closeAfter] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            qWarning("%s is not shown", what);
            return;
        }
        f(w);
        if (closeAfter && w->isVisible()) w->close();
    });
    QTimer::singleShot(15000, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
}

// The text of the last message box shown ("" when none was).
inline QString LastBox() {
    const auto& boxes = testing::Env().messages->boxes;
    return boxes.isEmpty() ? QString() : boxes.last().text;
}

// The save of a dialog whose column sizes were not read when it opened, so that a box took more
// than its column holds (typed, shown by shown()). fault is what the hooked "SHOW COLUMNS" read
// gets; the save's own read of the sizes gets saveFault. Refused, one box says nothing was stored,
// the text stays and the next save reads the sizes again; answered, the text is cut to its column
// (limit) with the box's notice. Either way the dialog stays open and nothing is stored yet.
inline void CheckSaveReadsColumnSizes(const std::function<void()>& save, const std::function<QString()>& shown,
                                      const QString& typed, int limit, uint saveFault, uint& fault) {
    const auto& boxes = testing::Env().messages->boxes;
    fault = saveFault;
    save();
    QCOMPARE(boxes.size(), 1);
    if (saveFault) {
        QVERIFY2(LastBox().contains(QStringLiteral("저장되지 않았습니다")) && LastBox().contains(QLatin1String("SHOW COLUMNS")),
                 qPrintable(LastBox()));
        QCOMPARE(shown(), typed);
        fault = 0;
        save();
        QCOMPARE(boxes.size(), 2);
    }
    QCOMPARE(LastBox(), QStringLiteral("입력할 수 있는 글자 수(%1자)를 넘어 %1자까지만 입력되었습니다.").arg(limit));
    QCOMPARE(shown(), typed.left(limit));
}

// The user types word into the open search window's box and presses Enter: the list shows rows;
// none found gives the floating notice and the box and keeps the focus in the search box,
// anything found moves the focus to the list.
template <class W>
void CheckSearchBoxEnter(W& w, const QString& word, int rows) {
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtinput->setText(word);
    w.txtinput->txtBox()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.txtinput->txtBox(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(w.spList->MaxRows(), rows);
    QCOMPARE(testing::Env().messages->floats, rows ? QStringList() : QStringList{"검색된 결과가 없습니다."});
    QCOMPARE(testing::Env().messages->boxes.size(), rows ? 0 : 1);
    if (!rows) QCOMPARE(testing::Env().messages->boxes[0].text, QStringLiteral("검색된 자료가 없습니다."));
    QCOMPARE(w.spList->hasFocus(), rows > 0);
    QCOMPARE(w.txtinput->txtBox()->hasFocus(), rows == 0);
    QVERIFY(w.isVisible());
}

// The faults a list's read is made to fail with: the statement refused (a table missing), and the
// connection lost at the statement and again when it is sent once more after the reconnect.
inline void FailingReads() {
    QTest::addColumn<int>("fault");
    QTest::newRow("refused") << 1146;
    QTest::newRow("connection lost") << 2013;
}

// While alive, every statement that contains marker fails with fault on the session connection.
class FailReads {
  public:
    FailReads(const QString& marker, int fault) {
        db::gConn[0]->SetFaultHook([marker, fault](const QString& sql) {
            return sql.contains(marker) ? unsigned(fault) : 0u;
        });
    }
    ~FailReads() {
        if (db::gConn[0]) db::gConn[0]->SetFaultHook(nullptr);
    }
    FailReads(const FailReads&) = delete;
    FailReads& operator=(const FailReads&) = delete;
};

// After a list read that failed with fault: exactly one box, the read failure with the server's
// error, and nothing that says the records are missing (no other box, no floating notice).
inline void CheckOnlyReadFailure(int fault) {
    const auto& m = *testing::Env().messages;
    QStringList texts;
    for (const testing::Box& b : m.boxes) texts << b.text;
    QVERIFY2(texts.size() == 1, qPrintable(texts.join(QLatin1String("\n---\n"))));
    QVERIFY2(texts[0].startsWith(db::cMySQL::ReadFailedText()) &&
                 texts[0].contains(QStringLiteral("Error %1").arg(fault)),
             qPrintable(texts[0]));
    QCOMPARE(m.floats, QStringList());
}

// Enter on a selection window's search box with text typed, while the list's reads (those holding
// marker) fail with fault: only the read's failure is told, the list is left empty and the search
// box keeps the focus for another try.
template <class Window>
void EnterWhileReadsFail(Window& w, const QString& typed, const QString& marker, int fault) {
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.txtinput->setText(typed);
    w.txtinput->txtBox()->setFocus(Qt::OtherFocusReason);
    {
        const FailReads failing(marker, fault);
        QTest::keyClick(w.txtinput->txtBox(), Qt::Key_Return);
        QApplication::processEvents();
    }
    CheckOnlyReadFailure(fault);
    QCOMPARE(w.spList->MaxRows(), 0);
    QVERIFY(w.txtinput->txtBox()->hasFocus());
}

}  // namespace custfixture
