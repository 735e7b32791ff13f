#pragma once
// Shared steps of the order window tests that work on orders of their own: orders written for
// the test under numbers of the 94xx range, removed again afterwards. The sign-in and closing are
// OrderRunKit.h's.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include "db/modMySQL_Func.h"
#include "order/FrmMain.h"
#include "shell/AppWindows.h"
#include "shell/FrmLogin.h"
#include "shell/modFrmCtrl.h"
#include "shell/modMain.h"
#include "shell/modMyServerInfo.h"
#include "support/TestSupport.h"
#include "OrderRunKit.h"

namespace testing {

// The orders of the tests: 9400 .. 9499 of tallyn_hanbit.
inline void DropTestOrders() {
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno BETWEEN 9400 AND 9499"));
    TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno BETWEEN 9400 AND 9499"));
}

// A purchase order of a customer dated today (server date) in state, with lines "pcode:qty" at
// price 1000 each (line numbers from 1).
inline bool AddTestOrder(long ordNo, const QString& ccode, int state, const QStringList& lines, int part = 1) {
    bool ok = TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_m (ordno, part, route, ordstate, orddate, "
                                              "deldate, ordtime, ocode, ccode) VALUES (%1, %2, 1, %3, CURDATE(), "
                                              "CURDATE(), '2612140900', 1, '%4')")
                                   .arg(ordNo)
                                   .arg(part)
                                   .arg(state)
                                   .arg(ccode));
    int seq = 0;
    for (const QString& l : lines) {
        ++seq;
        const QStringList p = l.split(QLatin1Char(':'));
        ok = ok && TestServer::Exec(QStringLiteral("INSERT INTO tallyn_hanbit.ordbook_d (ordno, seq, parentseq, pcode, "
                                                   "pname, ordqnt, price) SELECT %1, %2, %2, code, name, %3, 1000 FROM "
                                                   "tallyn_hanbit.product_m WHERE code = '%4'")
                                        .arg(ordNo)
                                        .arg(seq)
                                        .arg(p.value(1))
                                        .arg(p.value(0)));
    }
    return ok;
}

// The message boxes shown so far that say a change was not stored.
inline int NotStoredBoxes() {
    int n = 0;
    for (const Box& b : Env().messages->boxes)
        if (b.text.contains(QStringLiteral("저장되지 않았습니다"))) ++n;
    return n;
}

inline QString StoredHeader(long ordNo, const QString& column) {
    return TestServer::Scalar(QStringLiteral("SELECT %1 FROM tallyn_hanbit.ordbook_m WHERE ordno = %2").arg(column).arg(ordNo));
}

// A date days after the server's date, as stored.
inline QString ServerDatePlus(int days) {
    return TestServer::Scalar(QStringLiteral("SELECT CURDATE() + INTERVAL %1 DAY").arg(days));
}

// The row of a test's table of edits with the name given (the first when none has it).
template <class Edit, std::size_t N>
const Edit& EditNamed(const Edit (&table)[N], const QString& name) {
    for (const Edit& e : table)
        if (name == QLatin1String(e.name)) return e;
    return table[0];
}

// The settings the customer's order window with the courier choices and the delivery panel's
// boxes signs in with: a subscriber without staff sign-ins (its customer sees the amounts), flag
// B (the courier choices) and the delivery panel's option. False when the option was not written.
inline bool UseCourierAndDeliveryPanel() {
    platform::SetConfigValue(QStringLiteral("signin"), QStringLiteral("staff_login_members"), QString());
    platform::SetConfigValue(QStringLiteral("subscribers"), QStringLiteral("flag_b_accounts"), QStringLiteral("hanbit_ord"));
    return TestServer::Exec(
        QStringLiteral("REPLACE INTO tallyn_hanbit.options (optname, optvalue) VALUES ('온주배송정보사용', '1')"));
}

// A customer of a subscriber without staff sign-ins sees the amounts; flag B shows the courier
// choices (and puts a changed submitted order back to draft); the delivery panel shows the
// receiver's boxes. Order ordNo has lines A00001 x 5 and A00003 x 2, is due tomorrow and has the
// memo "old memo". False when the rows could not be written.
inline bool CustomerFlagBOrder(long ordNo) {
    DropTestOrders();
    return UseCourierAndDeliveryPanel() &&
           AddTestOrder(ordNo, QStringLiteral("000001"), 0, {QStringLiteral("A00001:5"), QStringLiteral("A00003:2")}) &&
           TestServer::Exec(QStringLiteral("UPDATE tallyn_hanbit.ordbook_m SET deldate = CURDATE() + INTERVAL 1 DAY, "
                                           "bigo = 'old memo' WHERE ordno = %1")
                                .arg(ordNo));
}

// The next order window is made on the session the sign-in opened, where the read of the text
// columns' sizes is refused: its boxes take the fixed lengths.
inline void RefuseSizesAtStart() {
    shell::SetMainWindowFactory([] {
        for (const auto& c : db::gConn)
            if (c)
                c->SetFaultHook([](const QString& sql) -> unsigned {
                    return sql.contains(QLatin1String("CHARACTER_MAXIMUM_LENGTH")) ? 1142u : 0u;
                });
        return new order::FrmMain;
    });
}

}  // namespace testing
