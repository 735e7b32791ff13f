#pragma once
// Every window of the program, opened as a signed-in user meets it with the demo's data: shared by
// the window check (each window at its default size) and the memory benchmark (the client after
// every window has been opened once).
#include <QDate>
#include <QFile>
#include <QStringList>
#include <functional>

#include "controls/FrmCalendar.h"
#include "controls/FrmCngPWD.h"
#include "controls/FrmEasyDate.h"
#include "grid/FrmFindInSpread.h"
#include "grid/FrmSPPrint_HeaderFooter.h"
#include "grid/FrmSPPrint_PageSetup.h"
#include "grid/FrmSPPrint_Preview.h"
#include "grid/FrmSPPrint_PrintDlg.h"
#include "grid/FrmSprRPTCol.h"
#include "order/FrmMain.h"
#include "order/OrderWindows.h"
#include "reports/FrmRPT_safeInvn.h"
#include "reports/OrdReportWindows.h"
#include "reports/ReportWindows.h"
#include "select/FindBoxFinders.h"
#include "select/FrmConst_save.h"
#include "select/FrmConst_sel.h"
#include "select/FrmCust_save.h"
#include "select/FrmCust_sel.h"
#include "select/FrmLensOrd.h"
#include "select/FrmProdBuyPrice_save.h"
#include "select/FrmProdImage.h"
#include "select/FrmProd_sel.h"
#include "select/FrmRECV_list.h"
#include "services/FrmHanBreakRepair.h"
#include "services/FrmNotice.h"
#include "services/FrmZipcode_Local.h"
#include "shell/FrmLogin.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"

namespace testing {

// The demo's own data: its orders, dated from today, and its options.
inline bool LoadDemoData() {
    QFile f(QStringLiteral(ORDAVO_SOURCE_DIR "/scripts/demo-orders.sql"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString sql;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QStringLiteral("--"))) sql += line + QLatin1Char('\n');
    for (const QString& st : sql.split(QStringLiteral(";\n")))
        if (!st.trimmed().isEmpty() && !testing::TestServer::Exec(st)) return false;
    return true;
}

// The fixtures again, as a program that loaded the demo's data leaves its server: no demo orders,
// no options. Later programs on the server count the customer's open orders.
inline void DropDemoData() {
    testing::TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_d WHERE ordno BETWEEN 101 AND 199"));
    testing::TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.ordbook_m WHERE ordno BETWEEN 101 AND 199"));
    testing::TestServer::Exec(QStringLiteral("DELETE FROM tallyn_hanbit.options"));
}

struct SignIn {
    QString user, pwd;
    bool staff;
};

inline SignIn SignInOf(const QString& kind) {
    if (kind == QLatin1String("supplier")) return {QStringLiteral("SUPPLY"), QStringLiteral("7777"), false};
    if (kind == QLatin1String("staff")) return {QStringLiteral("STAFF1"), QStringLiteral("staff1234"), true};
    return {QStringLiteral("KANA"), QStringLiteral("1234"), false};
}

// The windows that open from the order window, the report windows, and the dialogs and small
// windows, by the names the window check gives its rows.
inline const QStringList& WindowNames() {
    static const QStringList names = {
        "ledger", "orders by date", "remaining orders", "safe stock", "order detail", "product window",
        "notice viewer", "sign-in", "calendar", "easy date", "password change", "print dialog", "page set-up",
        "header and footer", "print preview", "column chooser", "find in list", "hangul repair", "local post-code",
        "customer search", "customer save", "site search", "site save", "receivers list", "lens dialog",
        "purchase price", "product image"};
    return names;
}

// The windows the order window and the shell open, registered as the program registers them.
inline void RegisterWindows() {
    shell::SetMainWindowFactory([] { return new order::FrmMain; });
    selection::InstallFindBoxFinders();
    selection::RegisterFrmProdSel();
    reports::RegisterOrdReportWindows(&order::SetOrdersByDateOpener, &order::SetRemainingOrdersOpener);
    reports::RegisterReportWindows(&order::SetOrderDetailOpener, &order::SetLedgerOpener);
    reports::RegisterSafeStockWindow(&order::SetSafeStockOpener);
}

// Opens the window named `window` for the signed-in user; returns it (owned by the caller
// unless it is a top-level window the program keeps).
inline QWidget* OpenWindow(order::FrmMain* m, const QString& window) {
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (window == QLatin1String("order window")) return m;
    if (window == QLatin1String("ledger")) {
        order::OpenLedger(1);
        return shell::FindForm(QStringLiteral("FrmRPT_ledger"));
    }
    if (window == QLatin1String("orders by date")) {
        order::ReportPreset p;
        p.busiMode = 1;
        order::OpenOrdersByDate(p);
        return shell::FindForm(QStringLiteral("FrmRPT_ord_date"));
    }
    if (window == QLatin1String("remaining orders")) {
        order::ReportPreset p;
        p.busiMode = 1;
        order::OpenRemainingOrders(p);
        return shell::FindForm(QStringLiteral("FrmRPT_ord_prod"));
    }
    if (window == QLatin1String("safe stock")) {
        order::OpenSafeStock();
        return shell::FindForm(QStringLiteral("FrmRPT_safeInvn"));
    }
    if (window == QLatin1String("order detail")) {
        order::OpenOrderDetail(1, QStringLiteral("104"), today);
        return shell::FindForm(QStringLiteral("FrmSlip_ordDetail"));
    }
    if (window == QLatin1String("product window")) {
        auto* w = new selection::FrmProd_sel;
        w->FindRecords(QString(), QString());
        return w;
    }
    if (window == QLatin1String("notice viewer")) {
        auto* w = new services::FrmNotice;
        return w;
    }
    // Dialogs and small windows, each at its default size as it is made.
    static const QList<std::pair<const char*, std::function<QWidget*()>>> dialogs = {
        {"sign-in", [] { return new shell::FrmLogin; }},
        {"calendar", [] { return new controls::FrmCalendar; }},
        {"easy date", [] { return new controls::FrmEasyDate; }},
        {"password change", [] { return new controls::FrmCngPWD; }},
        {"print dialog", [] { return new grid::FrmSPPrint_PrintDlg; }},
        {"page set-up", [] { return new grid::FrmSPPrint_PageSetup; }},
        {"header and footer", [] { return new grid::FrmSPPrint_HeaderFooter; }},
        {"print preview", [] { return new grid::FrmSPPrint_Preview; }},
        {"column chooser", [] { return new grid::FrmSprRPTCol; }},
        {"find in list", [] { return new grid::FrmFindInSpread; }},
        {"hangul repair", [] { return new services::FrmHanBreakRepair; }},
        {"local post-code", [] { return new services::FrmZipcode_Local; }},
        {"customer search", [] { return new selection::FrmCust_sel; }},
        {"customer save", [] { return new selection::FrmCust_save; }},
        {"site search", [] { return new selection::FrmConst_sel; }},
        {"site save", [] { return new selection::FrmConst_save; }},
        {"receivers list", [] { return new selection::FrmRECV_list; }},
        {"lens dialog", [] { return new selection::FrmLensOrd; }},
        {"purchase price", [] { return new selection::FrmProdBuyPrice_save; }},
        {"product image", [] { return new selection::FrmImageZoom; }},
    };
    for (const auto& [name, make] : dialogs)
        if (window == QLatin1String(name)) return make();
    return nullptr;
}

}  // namespace testing
