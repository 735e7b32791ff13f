// Printing a list to PDF and exporting it to .xlsx: a 12-column list (Hangul texts, numbers with
// separators, striped rows, the service's header and footer) of 2,500 and 10,000 rows printed
// through the grid print engine into a PDF file, the 10,000 rows exported through libxlsxwriter,
// and libxlsxwriter writing the same cells on its own. Reports pages per second, rows per second
// and the peak resident memory a run adds (the kernel's high-water mark is reset first; times and
// memory come from separate runs of the same job). The runs take turns in every round.
// Run: build/bin/bench_gridprint (a Release build).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <xlsxwriter.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "grid/GridPrinter.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"

namespace {

constexpr int kCols = 12;
constexpr int kRounds = 5;

std::unique_ptr<grid::SpreadGrid> MakeList(int rows) {
    auto sp = std::make_unique<grid::SpreadGrid>();
    grid::CommonSpreadDesign(sp.get(), true, true, true, true, true);
    sp->setReDraw(false);
    sp->setMaxCols(kCols);
    sp->setMaxRows(rows);
    const char* const heads[kCols] = {"일자", "거래처", "상품명", "규격", "단위", "수량",
                                      "단가", "금액", "부가세", "합계", "비고", "담당"};
    for (int c = 1; c <= kCols; ++c) sp->SetText(c, 0, QString::fromUtf8(heads[c - 1]));
    for (int c = 6; c <= 10; ++c) grid::SetNumberCell(sp.get(), c, 0);
    sp->SetColWidth(3, 16);
    const QStringList names{"한빛상사", "대한유통", "서울식품", "부산물산", "광주상회"};
    for (int r = 1; r <= rows; ++r) {
        sp->SetText(1, r, QStringLiteral("2026-12-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
        sp->SetText(2, r, names[r % names.size()]);
        sp->SetText(3, r, QStringLiteral("상품 %1 묶음").arg(r % 997));
        sp->SetText(4, r, QStringLiteral("%1kg").arg(r % 20 + 1));
        sp->SetText(5, r, QStringLiteral("BOX"));
        const int qty = r % 50 + 1, price = (r * 37) % 9000 + 100;
        sp->SetText(6, r, qty);
        sp->SetText(7, r, price);
        sp->SetText(8, r, qty * price);
        sp->SetText(9, r, qty * price / 10);
        sp->SetText(10, r, qty * price + qty * price / 10);
        sp->SetText(11, r, r % 3 ? QString() : QStringLiteral("확인"));
        sp->SetText(12, r, QStringLiteral("김담당"));
    }
    sp->setReDraw(true);
    grid::gsPrintAppName = QStringLiteral("bench");
    grid::gsPrintSection = QStringLiteral("bench");
    grid::giPrintScaling = 1;
    grid::ApplyPrintSettings(sp.get(), QStringLiteral("매출 목록"), QStringLiteral("기간: 2026-12"), QString(), 2, 0.25,
                             0.25, 0.5, 0.5, true, QString(), 16, true, true);
    return sp;
}

std::map<int, std::unique_ptr<grid::SpreadGrid>> lists;

grid::SpreadGrid* List(int rows) {
    auto& l = lists[rows];
    if (!l) l = MakeList(rows);
    return l.get();
}

QTemporaryDir& Dir() {
    static QTemporaryDir dir;
    return dir;
}

// Resident memory now and its high-water mark, in KiB (Linux /proc).
long StatusKiB(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return 0;
}
void ResetPeak() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

struct Sample {
    double ms;
    double perSecond;
    double peakMiB;
};
std::map<std::string, std::vector<Sample>> samples;

// Runs job once for its time, then once more for its memory: freed memory is handed back and the
// kernel's high-water mark reset first, so the second run's own use shows in the resident memory
// (kept out of the timed run, whose page faults it would add).
template <typename F>
Sample Measure(F job) {
    const auto t0 = std::chrono::steady_clock::now();
    job();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    malloc_trim(0);
    ResetPeak();
    const long base = StatusKiB("VmRSS");
    job();
    return {ms, 0, double(StatusKiB("VmHWM") - base) / 1024.0};
}

void BM_PrintPdf(benchmark::State& state) {
    const int rows = int(state.range(0));
    grid::SpreadGrid* sp = List(rows);
    const QString path = Dir().filePath(QStringLiteral("list%1.pdf").arg(rows));
    int pages = 0;
    auto job = [&] {
        QFile::remove(path);
        const grid::GridPrinter gp(sp);
        pages = gp.PageCount();
        QPdfWriter w(path);
        w.setResolution(600);
        gp.Print(&w, 1, pages);
    };
    for (auto _ : state) {
        Sample s = Measure(job);
        s.perSecond = pages / (s.ms / 1000.0);
        state.SetIterationTime(s.ms / 1000.0);
        state.counters["pages"] = pages;
        state.counters["pages_per_s"] = s.perSecond;
        state.counters["peak_MiB"] = s.peakMiB;
        samples["print " + std::to_string(rows) + " rows (" + std::to_string(pages) + " pages), pages/s"].push_back(s);
    }
}

void BM_ExportXlsx(benchmark::State& state) {
    const int rows = int(state.range(0));
    grid::SpreadGrid* sp = List(rows);
    const QString path = Dir().filePath(QStringLiteral("list%1.xlsx").arg(rows));
    bool ok = true;
    auto job = [&] {
        QFile::remove(path);
        ok = grid::WriteGridToXlsx(sp, path, QStringLiteral("Sheet1")) && ok;
    };
    for (auto _ : state) {
        Sample s = Measure(job);
        if (!ok) state.SkipWithError("export failed");
        s.perSecond = rows / (s.ms / 1000.0);
        state.SetIterationTime(s.ms / 1000.0);
        state.counters["rows_per_s"] = s.perSecond;
        state.counters["peak_MiB"] = s.peakMiB;
        samples["export " + std::to_string(rows) + " rows, rows/s"].push_back(s);
    }
}

// The library's own cost for the same cells: the list's texts and numbers, taken out of the grid
// beforehand, written straight to libxlsxwriter with the same options. What the export adds is
// the difference.
void BM_XlsxLibraryAlone(benchmark::State& state) {
    const int rows = int(state.range(0));
    grid::SpreadGrid* sp = List(rows);
    const grid::SheetModel* m = sp->Model();
    struct Cell {
        bool number;
        double value;
        QByteArray text;
    };
    std::vector<Cell> cells;
    cells.reserve(size_t(rows) * kCols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c)
            cells.push_back({c >= 6 && c <= 10, m->Number(c, r), m->Text(c, r).toUtf8()});
    const QString path = Dir().filePath(QStringLiteral("alone%1.xlsx").arg(rows));
    const QByteArray file = QFile::encodeName(path);
    auto job = [&] {
        QFile::remove(path);
        lxw_workbook_options options = {};
        options.constant_memory = 1;
        lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
        lxw_format* heading = workbook_add_format(wb);
        format_set_bold(heading);
        lxw_format* number = workbook_add_format(wb);
        format_set_num_format(number, "#,##0");
        for (int c = 0; c < kCols; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), "heading", heading);
        size_t i = 0;
        for (int r = 1; r <= rows; ++r) {
            for (int c = 0; c < kCols; ++c, ++i) {
                const Cell& x = cells[i];
                if (x.number) {
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), x.value, number);
                } else if (!x.text.isEmpty()) {
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), x.text.constData(), nullptr);
                }
            }
        }
        workbook_close(wb);
    };
    for (auto _ : state) {
        Sample s = Measure(job);
        s.perSecond = rows / (s.ms / 1000.0);
        state.SetIterationTime(s.ms / 1000.0);
        state.counters["rows_per_s"] = s.perSecond;
        samples["libxlsxwriter alone " + std::to_string(rows) + " rows, rows/s"].push_back(s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    List(2500);
    List(10000);
    for (int round = 0; round < kRounds; ++round) {
        for (int rows : {2500, 10000})
            benchmark::RegisterBenchmark("BM_PrintPdf", BM_PrintPdf)
                ->Arg(rows)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseManualTime();
        benchmark::RegisterBenchmark("BM_ExportXlsx", BM_ExportXlsx)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
        benchmark::RegisterBenchmark("BM_XlsxLibraryAlone", BM_XlsxLibraryAlone)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lists.clear();
    std::printf("\nMedians of %d rounds:\n", kRounds);
    for (const auto& [name, s] : samples) {
        std::vector<double> ms, rate, peak;
        for (const Sample& x : s) {
            ms.push_back(x.ms);
            rate.push_back(x.perSecond);
            peak.push_back(x.peakMiB);
        }
        std::printf("  %-42s %9.1f  (%8.1f ms, peak +%6.1f MiB)\n", name.c_str(), bench::Median(rate), bench::Median(ms), bench::Median(peak));
    }
    return 0;
}
