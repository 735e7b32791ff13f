#pragma once
// Steps of the order window tests that make server faults the way they happen and compare what
// the window shows with the database read afresh.
#include <mysql.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMap>
#include <functional>

#include "controls/DateBox.h"
#include "controls/YQText.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/OrderGrids.h"
#include "shell/SSPanel.h"
#include "support/FaultTable.h"
#include "support/TestSupport.h"

namespace testing {

// A second client that holds every row of the order tables (and the gaps between them) in an
// open transaction, so that a write to them waits for the lock until the server gives up.
class OrderRowLocks {
  public:
    OrderRowLocks() : c_(TestServer::Connect()) {
        if (!c_) return;
        for (const char* sql : {"SET SESSION innodb_lock_wait_timeout = 50", "START TRANSACTION",
                                "SELECT ordno FROM tallyn_hanbit.ordbook_m FOR UPDATE",
                                "SELECT ordno FROM tallyn_hanbit.ordbook_d FOR UPDATE"}) {
            if (mysql_query(c_, sql) != 0) qWarning("row locks: %s", mysql_error(c_));
            if (MYSQL_RES* r = mysql_store_result(c_)) mysql_free_result(r);
        }
    }
    ~OrderRowLocks() {
        if (!c_) return;
        mysql_query(c_, "ROLLBACK");
        mysql_close(c_);
    }
    bool Held() const { return c_ != nullptr; }

  private:
    MYSQL* c_;
};

// The server out of reach for the session, from a statement on until Back(): that statement's
// connection is lost, and the session's account takes no new connection (a connect is refused at
// once, as on a server that is down), so every read and write meanwhile fails. The server itself
// runs on: coming back costs nothing, and the test's own reads go on.
class SessionAway {
  public:
    SessionAway() {
        const QString user = db::gConn[0] ? db::gConn[0]->user() : QString();
        for (const QStringList& r : PlainReads::Rows(QStringLiteral("SELECT CONCAT(QUOTE(User), '@', QUOTE(Host)) FROM "
                                                                "mysql.user WHERE User = %1")
                                                     .arg(db::SQLQuote(user))))
            accounts_ << r.value(0);
    }
    ~SessionAway() { Back(); }
    // Armed before a step: the statement sql, sent for the time numbered occurrence (from 0),
    // loses the server.
    void Arm(const QString& sql, int occurrence) {
        seen_ = 0;
        db::gConn[0]->SetFaultHook([this, sql, occurrence](const QString& s) -> unsigned {
            if (!away_ && (s != sql || seen_++ < occurrence)) return 0u;
            if (!away_) Lock(true);
            return 2013u;
        });
    }
    // Armed on the connection of slot: the first statement that lose() picks loses the server;
    // every statement sent on it is handed to sent() first.
    void ArmWhen(int slot, std::function<bool(const QString&)> lose, std::function<void(const QString&)> sent) {
        slot_ = slot;
        db::gConn[size_t(slot)]->SetFaultHook([this, lose, sent](const QString& s) -> unsigned {
            sent(s);
            if (!away_ && !lose(s)) return 0u;
            if (!away_) Lock(true);
            return 2013u;
        });
    }
    bool Away() const { return away_; }
    // The server takes the session's connections again; the hooks stay.
    void Return() {
        if (away_) Lock(false);
    }
    // Takes back a lock a run that ended midway left on an account (the server's own system
    // account, locked as installed, stays so): the programs that get the server next sign in.
    static void UnlockLeftOver() {
        for (const QStringList& r : PlainReads::Rows(QStringLiteral(
                 "SELECT CONCAT(QUOTE(User), '@', QUOTE(Host)) FROM mysql.global_priv WHERE User <> 'mariadb.sys' AND "
                 "JSON_VALUE(Priv, '$.account_locked') IN ('1', 'true')")))
            TestServer::Exec(QStringLiteral("ALTER USER %1 ACCOUNT UNLOCK").arg(r.value(0)));
    }
    bool Usable() const { return !accounts_.isEmpty(); }
    void Back() {
        for (int slot : {0, slot_})
            if (db::gConn[size_t(slot)]) db::gConn[size_t(slot)]->SetFaultHook(nullptr);
        Return();
    }

  private:
    void Lock(bool on) {
        away_ = on;
        for (const QString& a : accounts_)
            TestServer::Exec(QStringLiteral("ALTER USER %1 ACCOUNT %2").arg(a, on ? QStringLiteral("LOCK") : QStringLiteral("UNLOCK")));
    }
    QStringList accounts_;
    int seen_ = 0;
    int slot_ = 0;
    bool away_ = false;
};

// The window as the user sees it, part by part: the order number, the header fields, the state
// buttons, every cell of every row of the line grid that is not hidden, the totals and the credit.
inline QMap<QString, QString> ShownWindow(order::FrmMain* m) {
    QMap<QString, QString> w;
    w[QStringLiteral("order number")] = m->lblCode()->Caption();
    QStringList header{m->hdField(0)->Text(), m->hdField(1)->Text()};
    for (int i = 0; i <= 7; ++i) header << m->htField(i)->Text();
    header << QString::number(m->cmb_ack_del_type()->currentIndex())
           << QString::number(m->cmb_ack_ship_type()->currentIndex()) << m->lblOrdTime()->Caption()
           << m->pnlCust()->Caption() << m->pnlInfo(0)->Caption() << m->pnlInfo(1)->Caption();
    w[QStringLiteral("header")] = header.join(QLatin1Char('|'));
    // The chosen state (which buttons are enabled is decided when an order is shown, and a
    // state click leaves them).
    QString state;
    for (int i = 0; i <= 4; ++i) state += QLatin1Char(m->optState(i)->isChecked() ? '*' : '-');
    w[QStringLiteral("state")] = state;
    grid::SpreadGrid* d = m->spDetail();
    QStringList rows;
    for (int r = 1; r <= d->MaxRows(); ++r) {
        // A product name typed into the input row stays there when its entry failed (the
        // typing is not lost); with no product in the row it is no line, stored or shown.
        const bool typedOnly = r == d->MaxRows() && grid::GetCellText(d, order::dc::PCode, r).isEmpty();
        QStringList cells;
        for (int c = 1; c <= d->MaxCols(); ++c)
            if (!d->Model()->ColHidden(c)) cells << (typedOnly && c == order::dc::Name ? QString() : grid::GetCellText(d, c, r));
        rows << cells.join(QLatin1Char('|'));
    }
    w[QStringLiteral("lines")] = rows.join(QStringLiteral(" / "));
    QStringList totals{m->pnlTot(0)->Caption(), m->pnlTot(3)->Caption()};
    grid::SpreadGrid* t = m->spTotal();
    for (int c = 1; c <= t->MaxCols(); ++c) totals << grid::GetCellText(t, c, 1);
    w[QStringLiteral("totals")] = totals.join(QLatin1Char('|'));
    w[QStringLiteral("credit")] = m->pnlTot(1)->Caption() + QLatin1Char('|') + m->pnlTot(2)->Caption();
    return w;
}

// Every row of the order list, each cell shown.
inline QString ShownOrderList(order::FrmMain* m) {
    grid::SpreadGrid* l = m->spMaster();
    QStringList rows;
    for (int r = 1; r <= l->MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= l->MaxCols(); ++c)
            if (!l->Model()->ColHidden(c)) cells << grid::GetCellText(l, c, r);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QStringLiteral(" / "));
}

}  // namespace testing
