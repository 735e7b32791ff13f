// The product search as the window runs it, against the server time of its product statement.
// A catalogue of 100,000 products in two offices (price lists, special prices of the customer
// for 5 % of them, stock in the office's storehouses) is generated in a scratch database of its
// own; the search word matches 45 % of the names. Each round runs, one after the other:
//   - the window's whole search (Refresh_SheetP: the look-up of the office's first storehouse,
//     the product statement, the special-price statements, filling the grid and its prices);
//   - the same product statement alone through the bare client library (query and stored
//     result), i.e. the server's work and the transfer of the rows;
//   - the special-price pass alone over the filled list, with 50 codes per statement and with
//     the window's reading (one statement for a long list), which must give the same prices.
// Needs the environment of scripts/devdb (ORDAVO_TEST_DB_*). Run:
//   eval "$(scripts/devdb start /tmp/devdb)"; build/bin/bench_prodsearch
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QApplication>
#include <QComboBox>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "controls/yqlimit.h"
#include "grid/FrmFindFldList.h"
#include "grid/SpreadGrid.h"
#include "platform/Cp949.h"
#include "platform/NumberFormat.h"
#include "select/FrmProd_sel.h"
#include "select/ProdPickList.h"
#include "order/OrderWindows.h"
#include "select/ProdSearchQuery.h"
#include "support/TestSupport.h"

#include "BenchSupport.h"

using testing::TestServer;
using namespace selection;

namespace {

const QString kDb = QStringLiteral("prodbench");
const QString kWord = QStringLiteral("볼트");
constexpr int kProducts = 100000;

bool Exec(const QString& sql) {
    return TestServer::Exec(sql);
}

// The catalogue, made once and kept while its product count is right.
bool PrepareCatalogue() {
    // A finished catalogue carries the table "ready" (made last).
    if (TestServer::Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' "
                                          "AND TABLE_NAME = 'ready'").arg(kDb)) == QLatin1String("1"))
        return true;
    std::printf("Generating the catalogue in %s ...\n", qPrintable(kDb));
    if (!Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(kDb)) ||
        !Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET euckr COLLATE euckr_korean_ci").arg(kDb)))
        return false;
    for (const char* t : {"product_m", "product_d", "pclass", "multy_price", "special_price", "invn_real",
                          "office_store", "custprodmatch", "custpclassmatch", "options", "pclsdc"})
        if (!Exec(QStringLiteral("CREATE TABLE %1.%2 LIKE tallyn_hanbit.%2").arg(kDb, QLatin1String(t)))) return false;
    const QString seq = QStringLiteral("ordavo_scratch.seq_1_to_%1").arg(kProducts);
    const QStringList steps = {
        // 100 small classes under 10 large ones.
        QStringLiteral("INSERT INTO %1.pclass (code, name, fullpath, plevel) SELECT CONCAT('C', seq), "
                       "CONCAT('분류 ', seq), CONCAT(LPAD(seq DIV 10, 2, '0'), '00', LPAD(seq, 4, '0')), 2 "
                       "FROM ordavo_scratch.seq_1_to_100"),
        // Names: 9 of every 20 contain the word; three product types; every 50th a set.
        QStringLiteral("INSERT INTO %1.product_m (code, code2, name, norm, bcode, unit, packqnt, taxmode, bmanage, "
                       "ptype, classcode, ccode, bigo, color, pic1) SELECT LPAD(seq, 7, '0'), CONCAT('M-', seq), "
                       "CONCAT(IF(seq MOD 20 < 9, '육각 볼트 ', '평와셔 '), seq, '호'), CONCAT('M', seq MOD 30, ' x ', "
                       "seq MOD 90, 'mm'), CONCAT('880', LPAD(seq, 10, '0')), 'EA', (seq MOD 4) * 6, seq MOD 5 > 0, "
                       "IF(seq MOD 50 = 0, 2, 1), seq MOD 3, CONCAT('C', 1 + seq MOD 100), CONCAT('S', seq MOD 40), "
                       "CONCAT('재고 메모 ', seq), IF(seq MOD 7 = 0, '255', ''), CONCAT('img\\\\', seq, '.jpg') FROM %2"),
        QStringLiteral("INSERT INTO %1.product_d (pcode, ocode, buyprice, saleprice, baseprice, loadplace) "
                       "SELECT LPAD(p.seq, 7, '0'), o.seq, 500 + p.seq MOD 1000, 800 + p.seq MOD 1500, 600 + p.seq MOD 1200, "
                       "CONCAT('R-', p.seq MOD 30) FROM %2 AS p, ordavo_scratch.seq_1_to_2 AS o"),
        // Price list 2 of office 1 for 30 % of the products, of every price type.
        QStringLiteral("INSERT INTO %1.multy_price (pcode, pseq, part, ocode, price, pricetype) SELECT "
                       "LPAD(seq, 7, '0'), 2, 1, 1, IF(seq MOD 3 = 2, 90, 100 + seq MOD 50), seq MOD 3 FROM %2 "
                       "WHERE seq MOD 10 < 3"),
        // Special prices of customer BC1 for 5 % of the products (some ended, some of 0).
        QStringLiteral("INSERT INTO %1.special_price (pcode, ccode, part, amount, sdate, edate) SELECT "
                       "LPAD(seq, 7, '0'), 'BC1', 1, IF(seq MOD 97 = 0, 0, 700 + seq MOD 300), '2026-01-01', "
                       "IF(seq MOD 11 = 0, '2026-06-30', '') FROM %2 WHERE seq MOD 20 = 3"),
        QStringLiteral("INSERT INTO %1.special_price (pcode, ccode, part, amount, sdate, edate) SELECT "
                       "LPAD(seq, 7, '0'), 'BC2', 1, 650, '2026-01-01', '' FROM %2 WHERE seq MOD 20 = 4"),
        // Stock: every product in storehouse 1 of office 1, half of them in storehouse 2 too, and
        // office 2's storehouse 3.
        QStringLiteral("INSERT INTO %1.office_store (ocode, scode) VALUES (1, 1), (1, 2), (2, 3)"),
        QStringLiteral("INSERT INTO %1.invn_real (pcode, ocode, scode, qnt) SELECT LPAD(seq, 7, '0'), 1, 1, "
                       "seq MOD 500 FROM %2"),
        QStringLiteral("INSERT INTO %1.invn_real (pcode, ocode, scode, qnt) SELECT LPAD(seq, 7, '0'), 1, 2, "
                       "seq MOD 70 FROM %2 WHERE seq MOD 2 = 0"),
        QStringLiteral("INSERT INTO %1.invn_real (pcode, ocode, scode, qnt) SELECT LPAD(seq, 7, '0'), 2, 3, "
                       "seq MOD 90 FROM %2 WHERE seq MOD 2 = 1"),
        QStringLiteral("INSERT INTO %1.options (optname, optvalue) VALUES ('온주현재고표시', '1'), "
                       "('온주창고TYPE', '1'), ('ON지정상품', '0'), ('ON지정상품분류', '0'), ('상품매출가숨김', '0')"),
        QStringLiteral("ANALYZE TABLE %1.product_m, %1.product_d, %1.multy_price, %1.special_price, %1.invn_real"),
        QStringLiteral("CREATE TABLE %1.ready (done INT)"),
    };
    for (QString s : steps)
        if (!Exec(s.replace(QLatin1String("%2"), seq).replace(QLatin1String("%1"), kDb))) return false;
    return true;
}

void Session() {
    db::gsDBName = kDb;
    db::giOCode = 1;
    db::gsCustCode = QStringLiteral("BC1");
    db::giCustPriceNo = 2;
    db::giMultyPriceBase = 1;
    db::giOnSpecialPrice = 1;
    db::giOnCustDc = 1;
    db::gdCustSaleDc = 3;
    db::giOnBoxMode = 1;
    db::gbSetManage = false;
}

// The search's parameter list: customer BC1, a customer's purchase order, single pick.
QString Param() {
    return QStringList{"", "BC1", "1", "0", "7"}.join(QChar(u'\0'));
}

// The product statement of the window's current search, built from its controls as the window
// builds it (checked against the window's row count).
QString ProductSql(FrmProd_sel& w) {
    ProdSearchParams p;
    const ProdSelSettings& s = w.Settings();
    p.custCode = s.sCustCode;
    p.ordType = s.lOrdType;
    p.pTypeFilter = s.iPTypeFilter;
    p.showCurStock = true;
    p.storeType = 1;
    p.allClasses = true;
    p.findCondition = w.findFld->GetSQL(kWord, false);
    p.orderBy = w.cmbOrderBy->currentIndex();
    p.limitClause = w.yqlimit->GetSQL();
    p.officeCode = db::giOCode;
    p.custPriceNo = db::giCustPriceNo;
    p.dbName = db::gsDBName;
    ProdSearchQuery q(p);
    q.Prepare();
    return q.Sql();
}

FrmProd_sel* gWindow = nullptr;
int gStatements = 0, gRows = 0, gBareRows = -1;
int gSpecialStatements[2] = {0, 0};
bool gSamePrices = true;

void BM_WindowSearch(benchmark::State& state) {
    for (auto _ : state) {
        gWindow->Refresh_SheetP(QString());
        gRows = gWindow->spPList->MaxRows();
        gStatements = gWindow->LastRefreshStatements();
    }
}

void BM_BareProductStatement(benchmark::State& state) {
    MYSQL* m = mysql_init(nullptr);
    mysql_options(m, MYSQL_SET_CHARSET_NAME, "euckr");
    const QByteArray host = TestServer::Host().toUtf8(), user = TestServer::AdminUser().toUtf8(),
                     pass = TestServer::AdminPassword().toUtf8(), dbName = kDb.toUtf8();
    if (!mysql_real_connect(m, host.constData(), user.constData(), pass.constData(), dbName.constData(),
                            TestServer::Port(), nullptr, CLIENT_COMPRESS)) {
        state.SkipWithError("connect failed");
        return;
    }
    mysql_query(m, "SET SESSION sql_mode = 'NO_ENGINE_SUBSTITUTION'");
    const QByteArray sql = platform::ToAnsi(ProductSql(*gWindow));
    for (auto _ : state) {
        if (mysql_real_query(m, sql.constData(), (unsigned long)sql.size()) != 0) {
            state.SkipWithError(mysql_error(m));
            break;
        }
        MYSQL_RES* res = mysql_store_result(m);
        if (!res) {
            bench::NoteBareFailure(m, sql);
            state.SkipWithError("the product statement's rows could not be read");
            break;
        }
        gBareRows = int(mysql_num_rows(res));
        mysql_free_result(res);
    }
    mysql_close(m);
}

// The special-price pass over the filled list with blockSize codes per statement.
void SpecialPass(benchmark::State& state, int blockSize, int slot) {
    ProdPriceRules r;
    r.applies = true;
    r.specialPrices = true;
    r.custCode = QStringLiteral("BC1");
    r.today = QStringLiteral("2026-12-14");
    r.blockSize = blockSize;
    if (blockSize == 50) r.wholeCustomerAbove = 1 << 30;  // the codes of every row, 50 per statement
    grid::SheetModel* m = gWindow->spPList->Model();
    std::vector<QString> before(size_t(gWindow->spPList->MaxRows()));
    for (size_t i = 0; i < before.size(); ++i) before[i] = m->Text(kColPrice, int(i) + 1);
    std::vector<QString> after;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < before.size(); ++i) m->SetText(kColPrice, int(i) + 1, before[i]);
        state.ResumeTiming();
        gSpecialStatements[slot] = gWindow->List().ApplyShownPrices(r);
    }
    after.resize(before.size());
    for (size_t i = 0; i < before.size(); ++i) after[i] = m->Text(kColPrice, int(i) + 1);
    static std::vector<QString> first;
    if (slot == 0) first = after;
    else if (first != after) gSamePrices = false;
    for (size_t i = 0; i < before.size(); ++i) m->SetText(kColPrice, int(i) + 1, before[i]);
}
void BM_SpecialPrices50(benchmark::State& state) { SpecialPass(state, 50, 0); }
void BM_SpecialPricesWindow(benchmark::State& state) { SpecialPass(state, ProdPriceRules().blockSize, 1); }

using bench::Median;

constexpr int kRounds = 5;
constexpr double kAimRatio = 1.1;  // the whole search against its product statement alone

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::Setup();
    if (!TestServer::Promised() || !PrepareCatalogue()) {
        std::fprintf(stderr, "Start a server first: eval \"$(scripts/devdb start /tmp/devdb)\"\n");
        return 1;
    }
    Session();
    if (!db::DBInit(TestServer::Host(), TestServer::AdminUser(), TestServer::AdminPassword(), kDb, QString(), 0,
                    QStringLiteral("euckr"))) {
        std::fprintf(stderr, "The session could not connect.\n");
        return 1;
    }
    FrmProd_sel window;
    gWindow = &window;
    window.yqlimit->setCheckLimit(0);  // every matching row
    const long count = window.FindRecords(kWord, Param());
    std::printf("Search for \"%s\": %ld rows of %d products\n", qPrintable(kWord), count, kProducts);

    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("BM_BareProductStatement", BM_BareProductStatement)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark("BM_WindowSearch", BM_WindowSearch)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark("BM_SpecialPrices50", BM_SpecialPrices50)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
        benchmark::RegisterBenchmark("BM_SpecialPricesWindow", BM_SpecialPricesWindow)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    }
    bench::RoundReporter reporter;
    bench::RunBenchmarks(argc, argv, reporter);

    // The figures compare like with like only when both sides read the same rows and the price
    // passes read prices at all.
    bench::Failures& failed = bench::RunFailures();
    failed.Check(count > 0 && gRows > 0, "the window's search listed no rows");
    failed.Check(gBareRows == gRows, "the product statement alone read " + std::to_string(gBareRows) +
                                         " rows, the window listed " + std::to_string(gRows));
    failed.Check(gSpecialStatements[0] > 0 && gSpecialStatements[1] > 0, "a special-price pass read nothing");
    bench::CloseRun(failed);
    auto median = [&](const char* name) { return Median(reporter.byName[std::string(name) + "/iterations:3/real_time"]); };
    const double bare = median("BM_BareProductStatement");
    const double whole = median("BM_WindowSearch");
    const double sp50 = median("BM_SpecialPrices50");
    const double spWin = median("BM_SpecialPricesWindow");
    std::printf("\nMedians over %d rounds (ms per search):\n", kRounds);
    std::printf("  product statement alone (bare client): %8.1f  (%d rows)\n", bare, gBareRows);
    std::printf("  whole search as the window runs it:    %8.1f  (%d rows, %d statements)\n", whole, gRows,
                gStatements);
    // The product statement alone and the whole search run side by side in each round: their
    // ratio is taken round by round, since a busy machine slows both of a round alike.
    const double ratio = bench::MedianOfRatios(reporter.byName["BM_WindowSearch/iterations:3/real_time"],
                                               reporter.byName["BM_BareProductStatement/iterations:3/real_time"]);
    std::printf("  whole search / product statement:      %8.2f  (median of the rounds' own; aim: at most %.1f: %s)\n",
                ratio, kAimRatio,
                bench::Verdict(ratio <= kAimRatio, failed));
    std::printf("  special prices, 50 codes a statement:  %8.1f  (%d statements)\n", sp50, gSpecialStatements[0]);
    std::printf("  special prices, as the window reads:   %8.1f  (%d statements), same prices: %s\n", spWin,
                gSpecialStatements[1], failed.Any() ? "not compared: the run failed" : gSamePrices ? "yes" : "NO");
    db::DBClose();
    return 0;
}
