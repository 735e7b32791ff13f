// The orders-by-date report over 1,000, 10,000 and 100,000 order lines and the remaining-orders
// report over 1,000, 10,000 and 100,000 listed rows (with its confirmation marks, stock and
// previous purchase prices read in batches; at 1,000 rows also row by row as before, which costs
// two statements a row), against the same statements run alone through the bare client library:
// the statements of one query are caught as the report sends them, counted, and replayed on a
// connection of their own that only fetches the rows. The difference is the client's share of the
// query. Each size has a database of its own (the server reads about what the list shows) and is
// measured right after a list of its own size; the sizes and kinds take turns in each round.
//
// Both reports are measured in their windows, as the user queries them: the windows the program
// opens (FrmRPT_ord_date, FrmRPT_ord_prod), one per size, opened for the customers' orders and
// shown on a screen of 1,600 x 900 pixels, the period typed into the period box and the supplier
// that of the session (the signed-in supplier D<lines> or BV2 itself, as its sign-in leaves it,
// with boxes). The query button is clicked and the window painted once: the statements, the fill
// with subtotals and total, the fit of the columns to their texts and (orders by date) the first
// rows made active. Before each timed query the list's columns go back to their widths as
// loaded, untimed, so that each query fits them as the first query after opening does; the
// remaining-orders window keeps the class names it read at its first query, as it does for the
// user. The paint after the click is timed too, and the click's own work (the query less its
// paint) set against the statements as well. Beside each window, labelled "grid" and "batched",
// the report's own query code fills a standalone list grid and its fit (FitColumnsToContent) is
// timed apart, as before.
//
// Orders by date runs each size as many times in a round as make about 100,000 order lines (once
// at the largest), and its figures are the mean of those runs: one run of a small list takes
// milliseconds, which one busy moment of the machine can double. Aims, per report: at most 1.5
// times its statements alone at every size (the windows' queries, fit included), and the
// client's processor time per row as flat as the work, at most 1.5 times the smallest size's;
// "not met" where missed, and no verdict at all when a statement or a check of the run failed.
// The fit of the standalone list's columns is timed against the query of the same round: aim,
// under 0.2 times the query at every size.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_ordreports
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "controls/YQTerm.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/SpreadGrid.h"
#include "platform/Cp949.h"
#include "reports/FrmRPT_ord_date.h"
#include "reports/FrmRPT_ord_prod.h"
#include "reports/OrdDateQuery.h"
#include "reports/OrdRemainQuery.h"
#include "reports/ReportWindow.h"
#include "shell/modFrmCtrl.h"
#include "support/TestSupport.h"

#include "BenchSupport.h"

using testing::TestServer;

namespace {

const QString kDb = QStringLiteral("qbench_reports");
// Order lines listed by the orders-by-date report, one supplier each (D<lines>), ten lines an order.
constexpr int kDateSizes[] = {1000, 10000, 100000};
constexpr int kDateLinesPerRound = 100000;
// Listed rows of the remaining-orders report: a tenth of them products (supplier BV2), each
// ordered on ten dates.
constexpr int kRemainSizes[] = {1000, 10000, 100000};
constexpr int kRemainDates = 10;
constexpr int kRounds = 5;
constexpr double kAimRatio = 1.5, kAimGrowth = 1.5, kAimFit = 0.2;
// The width a report's list shows its columns in on a screen of 1,600 pixels.
constexpr int kListRoom = 1500;
// The screen the windows are shown on.
constexpr int kScreenWidth = 1600, kScreenHeight = 900;
// The period of every query: December 2026, as typed into the window's period box.
const QString kFrom = QStringLiteral("2026-12-01"), kTo = QStringLiteral("2026-12-31");

bool Exec(const QString& sql) { return TestServer::Exec(sql); }

QString DateDb(int lines) { return kDb + QStringLiteral("_d%1").arg(lines); }
QString RemainDb(int rows) { return kDb + QStringLiteral("_r%1").arg(rows); }

// Orders by date, one database per size (so that the server reads about what the list shows, as
// for a subscriber of that size): supplier D<lines> with 500 products, orders of ten lines each in
// December 2026 (a tenth of the size in orders), every tenth line processed through two component
// lines. Remaining orders, one database per size too: supplier BV2 with a tenth of the rows in
// products, each ordered by three customers on ten dates, partly delivered, confirmed or not, with
// purchases before today.
bool Prepare() {
    const std::initializer_list<const char*> tables = {"ordbook_m", "ordbook_d", "customer", "product_m", "product_d",
                                                       "pclass", "local_user", "invn_real", "buy", "options"};
    if (!bench::CreateScratchDb(kDb, tables)) return false;
    const QString d = kDb + QLatin1Char('.');
    const QStringList rows = {
        "INSERT INTO " + d + "pclass (code, name, fullpath, plevel) VALUES ('BL', '대분류', '50000000', 0), "
        "('BM', '중분류', '50100000', 1), ('BS1', '소분류 하나', '50100001', 2), ('BS2', '소분류 둘', '50100002', 2)",
        "INSERT INTO " + d + "local_user (code, name, shippingclerk) VALUES ('U1', '담당 하나', 1), ('U2', '담당 둘', 0)",
        "INSERT INTO " + d + "customer (code, compalias, ocode) SELECT CONCAT('C', LPAD(seq, 3, '0')), "
        "CONCAT('고객 ', seq), 1 FROM tallyn_hanbit.seq_1_to_100",
    };
    for (const QString& r : rows)
        if (!Exec(r)) return false;
    for (int size : kRemainSizes) {
        const QString d = RemainDb(size) + QLatin1Char('.'), products = QString::number(size / kRemainDates);
        if (!bench::CreateScratchDb(RemainDb(size), tables)) return false;
        const QStringList steps = {
            "INSERT INTO " + d + "pclass SELECT * FROM " + kDb + ".pclass",
            "INSERT INTO " + d + "local_user SELECT * FROM " + kDb + ".local_user",
            "INSERT INTO " + d + "customer SELECT * FROM " + kDb + ".customer",
            "INSERT INTO " + d + "product_m (code, code2, name, norm, bcode, packqnt, classcode, ccode) "
            "SELECT CONCAT('Q', LPAD(seq, 5, '0')), CONCAT('Q-', seq), CONCAT('잔량상품 ', seq), '', '', seq MOD 13, "
            "IF(seq MOD 2, 'BS1', 'BS2'), 'BV2' FROM " + d + "seq_1_to_" + products,
            "INSERT INTO " + d + "product_d (pcode, ocode, buyprice, saleprice, loadplace) SELECT code, 1, 800, 1000, "
            "CONCAT('L-', RIGHT(code, 3)) FROM " + d + "product_m",
            "INSERT INTO " + d + "invn_real (pcode, ocode, scode, qnt) SELECT code, 1, 1, 50 FROM " + d +
                "product_m WHERE RIGHT(code, 1) <> '7'",
            // Seven or eight purchases a product in November.
            "INSERT INTO " + d + "buy (ccode, dealdate, pcode, price) SELECT 'BV2', CONCAT('2026-11-', LPAD(1 + seq MOD "
            "28, 2, '0')), CONCAT('Q', LPAD(1 + seq MOD " + products + ", 5, '0')), 700 + seq MOD 50 FROM " + d +
                "seq_1_to_" + QString::number(size / kRemainDates * 15 / 2),
            // Orders 10001 to 10030, three customers' orders on each of ten dates.
            "INSERT INTO " + d + "ordbook_m (ordno, part, route, orddate, deldate, ocode, ccode, ucode) "
            "SELECT 10000 + seq, 1, 1, CONCAT('2026-12-', LPAD(1 + (seq - 1) DIV 3, 2, '0')), '', 1, "
            "CONCAT('C', LPAD(seq, 3, '0')), 'U1' FROM " + d + "seq_1_to_30",
            "INSERT INTO " + d + "ordbook_d (ordno, seq, parentseq, pcode, pname, ordqnt, price, delqnt, deltype, "
            "confirm) SELECT 10000 + 3 * (dt.seq - 1) + k.seq, p.seq, p.seq, CONCAT('Q', LPAD(p.seq, 5, '0')), "
            "CONCAT('잔량상품 ', p.seq), 10 + k.seq, 500 + k.seq * 10, k.seq, 0, IF((p.seq + dt.seq) MOD 4 = 0, 0, 1) "
            "FROM " + d + "seq_1_to_" + products + " AS p JOIN " + d + "seq_1_to_10 AS dt JOIN " + d +
                "seq_1_to_3 AS k",
            "ANALYZE TABLE " + d + "product_m, " + d + "ordbook_m, " + d + "ordbook_d, " + d + "buy",
        };
        for (const QString& st : steps)
            if (!Exec(st)) return false;
    }
    for (int lines : kDateSizes) {
        const QString sup = QStringLiteral("D%1").arg(lines), orders = QString::number(lines / 10),
                      base = QStringLiteral("0"), pre = QStringLiteral("P");
        const QString d = DateDb(lines) + QLatin1Char('.');
        if (!bench::CreateScratchDb(DateDb(lines), tables)) return false;
        const QStringList steps = {
            "INSERT INTO " + d + "pclass SELECT * FROM " + kDb + ".pclass",
            "INSERT INTO " + d + "local_user SELECT * FROM " + kDb + ".local_user",
            "INSERT INTO " + d + "customer SELECT * FROM " + kDb + ".customer",
            "INSERT INTO " + d + "product_m (code, code2, name, norm, bcode, packqnt, classcode, ccode) "
            "SELECT CONCAT('" + pre + "', LPAD(seq, 4, '0')), CONCAT('K-', seq), CONCAT('상품 ', seq, ' 한글이름'), "
            "CONCAT('규격 ', seq), CONCAT('88', seq), 12, IF(seq MOD 2, 'BS1', 'BS2'), '" + sup +
            "' FROM tallyn_hanbit.seq_1_to_500",
            "INSERT INTO " + d + "product_d (pcode, ocode, buyprice, saleprice, loadplace) SELECT code, 1, 800, 1000, "
            "CONCAT('L-', RIGHT(code, 3)) FROM " + d + "product_m WHERE ccode = '" + sup + "'",
            "INSERT INTO " + d + "ordbook_m (ordno, part, route, orddate, deldate, ordtime, ocode, ccode, ucode, bigo, "
            "shop_receiver_uname) SELECT " + base + " + seq, 1, 1, CONCAT('2026-12-', LPAD(1 + seq MOD 28, 2, '0')), "
            "IF(seq MOD 9 = 0, '', CONCAT('2026-12-', LPAD(1 + seq MOD 28, 2, '0'))), '2612011030', 1, "
            "CONCAT('C', LPAD(1 + seq MOD 100, 3, '0')), IF(seq MOD 3, 'U1', 'U2'), CONCAT('메모 ', seq), "
            "CONCAT('수령인 ', seq) FROM tallyn_hanbit.seq_1_to_" + orders,
            "INSERT INTO " + d + "ordbook_d (ordno, seq, parentseq, pcode, pname, pnorm, ordqnt, price, bigo, delqnt, "
            "deltype) SELECT " + base + " + o.seq, l.seq, l.seq, CONCAT('" + pre +
            "', LPAD(1 + (o.seq * 10 + l.seq) MOD 500, 4, '0')), "
            "CONCAT('상품 ', l.seq), '규격', 10, 1000, IF(l.seq = 3, '취소된 주문', ''), "
            "CASE WHEN l.seq = 10 THEN 10 WHEN l.seq MOD 4 = 0 THEN 3 ELSE 0 END, "
            "CASE WHEN l.seq MOD 4 = 1 THEN 0 WHEN l.seq = 10 THEN 0 ELSE l.seq MOD 5 END "
            "FROM tallyn_hanbit.seq_1_to_" + orders + " AS o JOIN tallyn_hanbit.seq_1_to_10 AS l",
            "INSERT INTO " + d + "ordbook_d (ordno, seq, parentseq, pcode, pname, ordqnt, delqnt, deltype) "
            "SELECT " + base + " + o.seq, 10 + c.seq, 10, CONCAT('" + pre +
            "', LPAD(1 + (o.seq * 10 + 10) MOD 500, 4, '0')), '구성', "
            "IF(c.seq = 1, 6, 4), IF(c.seq = 1, 6, 4), IF(c.seq = 1, 1, 4) FROM tallyn_hanbit.seq_1_to_" + orders +
            " AS o JOIN tallyn_hanbit.seq_1_to_2 AS c",
        };
        for (const QString& st : steps)
            if (!Exec(st)) return false;
    }
    return true;
}

// The supplier of the size: the session's customer when its window queries.
QString DateSupplier(int lines) { return QStringLiteral("D%1").arg(lines); }

// The whole month for the supplier of the size.
reports::OrdDateFilter DateFilter(int lines) {
    reports::OrdDateFilter f;
    f.busiMode = 1;
    f.from = kFrom;
    f.to = kTo;
    f.custCode = DateSupplier(lines);
    f.officeCode = 1;
    return f;
}

reports::OrdRemainFilter RemainFilter() {
    reports::OrdRemainFilter f;
    f.busiMode = 1;
    f.from = QStringLiteral("2026-12-01");
    f.to = QStringLiteral("2026-12-31");
    f.custCode = QStringLiteral("BV2");
    f.officeCode = 1;
    f.supplierMode = true;
    f.boxMode = true;
    f.today = QStringLiteral("2026-12-14");
    return f;
}

grid::SpreadGrid* g_dateGrid = nullptr;
grid::SpreadGrid* g_remainGrid = nullptr;
reports::OrdDateReport g_date;
reports::OrdRemainReport g_remain;
// The report windows, one per query of a window (by its key), each with its list of that size.
std::map<std::string, reports::OrdReportWindow*> g_windows;
MYSQL* g_bare = nullptr;
std::map<std::string, std::vector<QByteArray>> g_statements;  // by query, in CP949 as sent
std::map<std::string, long> g_rows;
// The windows' paint after each query, ms: each round's mean, by query.
std::map<std::string, std::vector<double>> g_paint;
std::map<std::string, int> g_gridRows;  // a list's rows after its query, by query

// One measured query: a report at one size, and how it reads.
struct Query {
    // DateWindow, RemainWindow: the report queried in its window; the others its query code into a
    // standalone grid.
    enum Kind { DateWindow, Date, RemainWindow, RemainBatched, RemainPerRow } kind;
    int size;
    bool IsDate() const { return kind == DateWindow || kind == Date; }
    bool IsWindow() const { return kind == DateWindow || kind == RemainWindow; }
    // The standalone grid's query the window's is checked against.
    Query Standalone() const { return {kind == DateWindow ? Date : RemainBatched, size}; }
    std::string Key() const { return Title(kind) + " " + std::to_string(size); }
    static std::string Title(Kind k) {
        switch (k) {
        case DateWindow: return "by date, window";
        case Date: return "by date, grid";
        case RemainWindow: return "remaining, window";
        case RemainBatched: return "remaining, batched";
        case RemainPerRow: return "remaining, per row";
        }
        return {};
    }
    // Orders by date: runs of about 100,000 lines a round. The row-by-row reading of remaining
    // orders is measured at the smallest size only (two statements a row).
    int Iterations() const {
        if (IsDate()) return size < kDateLinesPerRound ? kDateLinesPerRound / size : 1;
        return size <= 1000 ? 2 : 1;
    }
    // The standalone lists have their fit timed apart; the window's query includes it.
    bool FitApart() const { return !IsWindow(); }
};
std::vector<Query> g_queries;

// The session and the bare connection on the database of the query; the session's customer is
// the size's supplier, as its sign-in leaves it.
void UseDb(const Query& q) {
    const QString name = q.IsDate() ? DateDb(q.size) : RemainDb(q.size);
    db::gsDBName = name;
    db::gConn[0]->select_db(name);
    db::gsCustCode = q.IsDate() ? DateSupplier(q.size) : QStringLiteral("BV2");
    if (g_bare) mysql_select_db(g_bare, name.toUtf8().constData());
}

// The report's window as the program opens it from the order window's menu for the customers'
// orders (reports::RegisterOrdReportWindows: loaded, entered, shown and focused), on the session
// of the query, with the period typed into its period box; nullptr when its query button is not
// found.
template <class W>
W* OpenWindow(const Query& q) {
    UseDb(q);
    auto* w = new W;
    w->InitForm(1);
    shell::FormFocus(w);
    w->hmDate->setText1(kFrom);
    w->hmDate->setText2(kTo);
    QApplication::processEvents();
    return w->template findChild<QPushButton*>(QStringLiteral("btnQuery")) ? w : nullptr;
}

// The user's query in the window: a click of its query button, and the window painted with the
// list's first rows before the user sees them; the milliseconds the paint took.
double QueryWindow(reports::OrdReportWindow* w) {
    w->findChild<QPushButton*>(QStringLiteral("btnQuery"))->click();
    QElapsedTimer paint;
    paint.start();
    QApplication::processEvents();
    return double(paint.nsecsElapsed()) / 1e6;
}

void Run(const Query& q) {
    if (q.IsWindow()) {
        QueryWindow(g_windows[q.Key()]);
        return;
    }
    if (q.kind == Query::Date) {
        g_rows[q.Key()] = g_date.Refresh(g_dateGrid, DateFilter(q.size));
        return;
    }
    // Each run reads the class names anew, as the first query of a window does.
    g_remain.CloseClassCache();
    g_rows[q.Key()] = g_remain.Refresh(g_remainGrid, RemainFilter(), q.kind == Query::RemainBatched
                                                                         ? reports::RemainLookup::Batched
                                                                         : reports::RemainLookup::PerRow);
}

// The column widths of each list as designed, before any fit.
std::map<grid::SpreadGrid*, std::vector<double>> g_designWidths;

void KeepDesignWidths(grid::SpreadGrid* g) {
    for (int c = 1; c <= g->MaxCols(); ++c) g_designWidths[g].push_back(g->ColWidth(c));
}

void RestoreDesignWidths(grid::SpreadGrid* g) {
    const std::vector<double>& w = g_designWidths[g];
    for (int c = 1; c <= int(w.size()); ++c) g->SetColWidth(c, w[size_t(c - 1)]);
}

// Argument: the index of the query in g_queries.
void BM_Fit(benchmark::State& state) {
    const Query& q = g_queries[size_t(state.range(0))];
    UseDb(q);
    grid::SpreadGrid* g = q.kind == Query::Date ? g_dateGrid : g_remainGrid;
    for (auto _ : state) {
        state.PauseTiming();
        Run(q);
        RestoreDesignWidths(g);
        state.ResumeTiming();
        reports::FitColumnsToContent(g, kListRoom);
    }
}

// Argument: the index of the query in g_queries.
void BM_Report(benchmark::State& state) {
    const Query& q = g_queries[size_t(state.range(0))];
    UseDb(q);
    for (auto _ : state) {
        // Untimed first: the list the timed run clears is one of the same size.
        state.PauseTiming();
        Run(q);
        state.ResumeTiming();
        Run(q);
    }
}

// Argument: the index of the query in g_queries (a report in its window).
void BM_Window(benchmark::State& state) {
    const Query& q = g_queries[size_t(state.range(0))];
    UseDb(q);
    reports::OrdReportWindow* w = g_windows[q.Key()];
    double paint = 0;
    for (auto _ : state) {
        // The columns as loaded, and the window painted so, untimed: the query fits them anew.
        state.PauseTiming();
        RestoreDesignWidths(w->List());
        QApplication::processEvents();
        state.ResumeTiming();
        paint += QueryWindow(w);
    }
    g_paint[q.Key()].push_back(paint / double(state.iterations()));
}

void BM_Bare(benchmark::State& state) {
    const Query& q = g_queries[size_t(state.range(0))];
    UseDb(q);
    const auto& stmts = g_statements[q.Key()];
    size_t rows = bench::RunBare(g_bare, stmts);  // after a run of the same size, as the report
    for (auto _ : state) rows += bench::RunBare(g_bare, stmts);
    benchmark::DoNotOptimize(rows);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir screenDir;
    testing::UseOneScreen(screenDir, kScreenWidth, kScreenHeight);
    QApplication app(argc, argv);
    if (!bench::ServerReady()) return 1;
    std::printf("cat /proc/loadavg at the start: %s\n", bench::LoadAverage().c_str());
    if (!bench::PrepareSession(kDb, &Prepare)) return 1;
    // The supplier's own sign-in, with boxes: its prices shown, the remaining orders with their
    // purchase prices and confirmation marks.
    db::gbBuyPriceHide = false;
    db::gbStaffLoginAllowed = true;
    db::gbStaffLogin = false;
    db::giOnBoxMode = 1;
    g_dateGrid = new grid::SpreadGrid;
    reports::OrdDateReport::InitSheet(g_dateGrid);
    g_remainGrid = new grid::SpreadGrid;
    reports::OrdRemainReport::InitSheet(g_remainGrid, nullptr, true, true);
    KeepDesignWidths(g_dateGrid);
    KeepDesignWidths(g_remainGrid);

    g_bare = bench::ConnectBare(kDb, CLIENT_COMPRESS);
    if (!g_bare) return 1;
    // The standalone grids first: their counts of listed rows are the windows' (which do not say
    // them).
    for (int lines : kDateSizes) g_queries.push_back({Query::Date, lines});
    for (int lines : kDateSizes) g_queries.push_back({Query::DateWindow, lines});
    for (int rows : kRemainSizes) g_queries.push_back({Query::RemainBatched, rows});
    for (int rows : kRemainSizes) g_queries.push_back({Query::RemainWindow, rows});
    g_queries.push_back({Query::RemainPerRow, kRemainSizes[0]});
    for (const Query& q : g_queries) {
        if (!q.IsWindow()) continue;
        reports::OrdReportWindow* w = nullptr;
        if (q.kind == Query::DateWindow) w = OpenWindow<reports::FrmRPT_ord_date>(q);
        else w = OpenWindow<reports::FrmRPT_ord_prod>(q);
        if (!w) {
            std::fprintf(stderr, "%s: the window has no query button\n", q.Key().c_str());
            return 1;
        }
        g_windows[q.Key()] = w;
        KeepDesignWidths(w->List());
    }
    bench::Failures& failed = bench::RunFailures();
    std::printf("Statements of one query:\n");
    for (const Query& q : g_queries) {
        UseDb(q);
        // Once first: a report's first query in a database stores its default options, which the
        // replay would store a second time.
        Run(q);
        const long q0 = bench::ServerQuestions();
        const std::vector<QString> sent = bench::SentStatements([&q] { Run(q); });
        const long q1 = bench::ServerQuestions();
        grid::SpreadGrid* g = q.IsWindow() ? g_windows[q.Key()]->List() : q.IsDate() ? g_dateGrid : g_remainGrid;
        g_gridRows[q.Key()] = g->MaxRows();
        if (q.IsWindow()) g_rows[q.Key()] = g_rows[q.Standalone().Key()];
        const long listed = g_rows[q.Key()];
        std::printf("  %-28s %6zu sent, %6ld counted by the server, %6ld listed rows, %6d grid rows\n",
                    q.Key().c_str(), sent.size(), q1 - q0 - 1, listed, g->MaxRows());
        failed.Check(listed > 0, q.Key() + ": the report listed no rows (" + std::to_string(listed) + ")");
        if (!q.IsDate())
            failed.Check(listed == q.size, q.Key() + ": " + std::to_string(listed) + " rows listed, " +
                                               std::to_string(q.size) + " made");
        for (const QString& s : sent) g_statements[q.Key()].push_back(platform::ToAnsi(s));
        if (q.IsWindow()) {
            // The window lists what its query code lists into a grid of its own.
            const int gridRows = g_gridRows[q.Standalone().Key()];
            failed.Check(g->MaxRows() == gridRows, q.Key() + ": the window shows " + std::to_string(g->MaxRows()) +
                                                       " rows, the grid " + std::to_string(gridRows));
            const bool same = g_statements[q.Key()] == g_statements[q.Standalone().Key()];
            std::printf("    %s\n", same ? "the same statements as the grid's" : "statements other than the grid's:");
            if (same) continue;
        }
        int shown = 0;
        for (const QString& s : sent)
            if (shown++ < 8) std::printf("    %s\n", qPrintable(s.left(110)));
        if (sent.size() > 8) std::printf("    ... and %zu more\n", sent.size() - 8);
    }
    failed.NoteSession();

    // The report and its bare statements take turns within each round.
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < g_queries.size(); ++i) {
            const bool window = g_queries[i].IsWindow();
            for (auto [name, fn] : {std::pair{"BM_Bare", &BM_Bare}, std::pair{window ? "BM_Window" : "BM_Report",
                                                                              window ? &BM_Window : &BM_Report},
                                    std::pair{g_queries[i].FitApart() ? "BM_Fit" : "", &BM_Fit}})
                if (*name) benchmark::RegisterBenchmark(name, fn)
                    ->Arg(int64_t(i))
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(g_queries[i].Iterations());
        }
    }
    bench::RoundReporter reporter;
    bench::RunBenchmarks(argc, argv, reporter);
    bench::CloseRun(failed);

    std::printf("\nMedians over %d rounds (each the mean of its runs), ms per query (wall); cat /proc/loadavg at the "
                "end: %s\n",
                kRounds,
                bench::LoadAverage().c_str());
    // The growth is judged on the client's processor time per row (the process's time beyond that
    // of fetching the rows bare), which the machine's other work disturbs least. Both aims are
    // judged on the rounds' pairs, as the medians of per-round ratios: the report against its
    // statements of the same round, and a size's time per row against the smallest size's of the
    // same round (the sizes take turns in each round).
    std::map<Query::Kind, std::vector<double>> firstCpuPerRow;
    std::map<Query::Kind, bool> ratioMet, growthMet;
    bool fitMet = true;
    for (size_t i = 0; i < g_queries.size(); ++i) {
        const Query& q = g_queries[i];
        const std::string suffix =
            "/" + std::to_string(i) + "/iterations:" + std::to_string(q.Iterations()) + "/real_time";
        const std::string measured = (q.IsWindow() ? "BM_Window" : "BM_Report") + suffix;
        const bench::PairedRounds rounds(reporter, measured, "BM_Bare" + suffix);
        const double report = bench::Median(rounds.wall), bare = bench::Median(rounds.bareWall);
        const double cpu = rounds.CpuBeyondBare();
        const long rows = g_rows[q.Key()];
        // The client's processor time per row of each round.
        const std::vector<double> cpuPerRowRounds = rounds.CpuPerRowRounds(rows);
        const double cpuPerRow = rows > 0 ? 1000.0 * cpu / rows : 0.0;
        const double ratio = rounds.Ratio();
        char growthText[96] = "";
        if (q.kind != Query::RemainPerRow) {
            std::vector<double>& first = firstCpuPerRow[q.kind];
            if (first.empty()) first = cpuPerRowRounds;
            const double growth = bench::MedianOfRatios(cpuPerRowRounds, first);
            ratioMet.try_emplace(q.kind, true);
            growthMet.try_emplace(q.kind, true);
            ratioMet[q.kind] = ratioMet[q.kind] && ratio <= kAimRatio;
            growthMet[q.kind] = growthMet[q.kind] && growth <= kAimGrowth;
            std::snprintf(growthText, sizeof growthText, ", paired %.2fx the smallest's per row", growth);
        }
        std::printf("  %-28s %6ld rows: report %9.2f   statements alone %9.2f   (paired %.2fx)   client processor time "
                    "beyond the bare fetch %8.2f (%.2f us a row%s)\n",
                    q.Key().c_str(), rows, report, bare, ratio, cpu, cpuPerRow, growthText);
        // The window's query is the whole of it: statements, fill, subtotals, fit and paint. Apart:
        // the paint after the click, and the click's own work (each round's query less its paint)
        // against the statements of the same round.
        if (!q.FitApart()) {
            const std::vector<double>& paint = g_paint[q.Key()];
            std::vector<double> click;
            for (size_t r = 0; r < rounds.wall.size() && r < paint.size(); ++r) click.push_back(rounds.wall[r] - paint[r]);
            std::printf("  %-28s %6s        of it the paint %8.2f, the click before it %8.2f   (paired %.2fx the "
                        "statements alone)\n",
                        "", "", bench::Median(paint), bench::Median(click), bench::MedianOfRatios(click, rounds.bareWall));
            continue;
        }
        // The fit of the columns against the query of the same round.
        const bench::PairedRounds fit(reporter, "BM_Fit" + suffix, measured);
        const double fitRatio = fit.Ratio();
        fitMet = fitMet && fitRatio <= kAimFit;
        std::printf("  %-28s %6s        fit of the columns %9.2f   (paired %.3fx the query)\n", "", "",
                    bench::Median(fit.wall), fitRatio);
        // What the window does for a query, its statements, the fill and the fit, against the
        // statements alone: each round's query and fit over the same round's statements.
        std::vector<double> whole;
        for (size_t r = 0; r < rounds.wall.size() && r < fit.wall.size(); ++r) whole.push_back(rounds.wall[r] + fit.wall[r]);
        std::printf("  %-28s %6s        query, fill and fit %8.2f   (paired %.2fx its statements alone)\n", "", "",
                    bench::Median(whole), bench::MedianOfRatios(whole, rounds.bareWall));
    }
    std::printf("\nAims:\n");
    for (auto [kind, title] : {std::pair{Query::DateWindow, "orders by date, its window's query (fit included)"},
                               std::pair{Query::Date, "orders by date, standalone grid (fit apart)"},
                               std::pair{Query::RemainWindow, "remaining orders, its window's query (fit included)"},
                               std::pair{Query::RemainBatched, "remaining orders, batched, standalone grid (fit apart)"}}) {
        std::printf("  %s, at most %.1fx its statements alone at every size: %s\n", title, kAimRatio,
                    bench::Verdict(ratioMet[kind]));
        std::printf("  %s, client processor time per row at most %.1fx the smallest size's: %s\n", title,
                    kAimGrowth, bench::Verdict(growthMet[kind]));
    }
    std::printf("  the fit of a standalone list's columns after a query, under %.1fx the query at every size: %s\n", kAimFit,
                bench::Verdict(fitMet));
    for (auto& [key, w] : g_windows) delete w;
    delete g_dateGrid;
    delete g_remainGrid;
    mysql_close(g_bare);
    db::DBClose();
    Exec("DROP DATABASE IF EXISTS " + kDb);
    for (int lines : kDateSizes) Exec("DROP DATABASE IF EXISTS " + DateDb(lines));
    for (int rows : kRemainSizes) Exec("DROP DATABASE IF EXISTS " + RemainDb(rows));
    return 0;
}
