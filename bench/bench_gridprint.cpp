// Printing a list to PDF and exporting it to .xlsx: a 12-column list (Hangul texts, numbers with
// separators, striped rows, the service's header and footer) of 1,000, 10,000 and 100,000 rows
// printed through the grid print engine into a PDF file, and the same pages drawn by a plain
// QPainter loop (the list's texts taken out of the grid beforehand; the same page layout, fonts,
// header and footer, headings, row numbers, grid lines, border and striping); the 10,000 rows
// exported through libxlsxwriter, and libxlsxwriter writing the same cells on its own. Reports
// pages per second, rows per second and the peak resident memory a run adds (the kernel's
// high-water mark is reset first; times and memory come from separate runs of the same job), then
// the medians: the engine against the plain loop at each size (aim: at most 1.2 times; by
// processor time, which other work on a shared machine disturbs less than the wall clock), and
// the growth of the engine's time per row from one size to the next (aim: at most 1.2 times, a
// cost that grows no faster than the rows). "not met" marks a figure beyond its aim. The runs take
// turns in every round; the 100,000 rows run in fewer rounds.
// Run: build/bin/bench_gridprint (a Release build).
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <xlsxwriter.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "grid/GridPrinter.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"

namespace {

constexpr int kCols = 12;
constexpr int kRounds = 5;
constexpr int kBigRounds = 3;  // of the 100,000 rows
constexpr int kSizes[] = {1000, 10000, 100000};
constexpr double kAimRatio = 1.2;   // the engine against the plain loop
constexpr double kAimGrowth = 1.2;  // time per row at one size against the size before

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
    double cpuMs = 0;  // the processor time of the run: on a shared machine the steadier figure
};
std::map<std::string, std::vector<Sample>> samples;
std::map<int, std::vector<double>> printMs, plainMs, printCpu, plainCpu;  // by rows

std::string PrintName(int rows, int pages) {
    return "print " + std::to_string(rows) + " rows (" + std::to_string(pages) + " pages), pages/s";
}

// Runs job once for its time, then once more for its memory: freed memory is handed back and the
// kernel's high-water mark reset first, so the second run's own use shows in the resident memory
// (kept out of the timed run, whose page faults it would add).
template <typename F>
Sample Measure(F job, bool memory = true) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    job();
    const double cpuMs = double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!memory) return {ms, 0, 0, cpuMs};
    malloc_trim(0);
    ResetPeak();
    const long base = StatusKiB("VmRSS");
    job();
    return {ms, 0, double(StatusKiB("VmHWM") - base) / 1024.0, cpuMs};
}

// One timed print of pages (counted by the job itself where it paginates), as the benchmark's
// iteration time and counters.
Sample MeasurePages(benchmark::State& state, const std::function<void()>& job, int rows, const int& pages) {
    Sample s = Measure(job, rows <= 10000);
    s.perSecond = pages / (s.ms / 1000.0);
    state.SetIterationTime(s.ms / 1000.0);
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = s.perSecond;
    state.counters["peak_MiB"] = s.peakMiB;
    return s;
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
        const Sample s = MeasurePages(state, job, rows, pages);
        samples[PrintName(rows, pages)].push_back(s);
        printMs[rows].push_back(s.ms);
        printCpu[rows].push_back(s.cpuMs);
    }
}

// The same list drawn by a plain QPainter loop: what the engine draws, from the list's texts,
// widths and colours taken out of the grid beforehand, with the engine's page breaks.
struct PlainList {
    int rows = 0;
    std::vector<QString> cells;  // display texts, row by row
    QStringList headings;
    std::vector<double> colW;    // points
    double rowHdrW = 0, headH = 0, rowH = 0;
    std::vector<int> firstRow;   // the first row (0-based) of each page, and the end
    QColor odd, even, shadow, grid;
    QFont cellFont, titleFont, subFont, pageFont, dateFont;
    QString title, sub, date;
    QPageLayout layout;
};

PlainList TakeOut(grid::SpreadGrid* sp) {
    PlainList l;
    const grid::SheetModel* m = sp->Model();
    l.rows = sp->MaxRows();
    l.cells.reserve(size_t(l.rows) * kCols);
    for (int r = 1; r <= l.rows; ++r)
        for (int c = 1; c <= kCols; ++c) l.cells.push_back(m->DisplayText(c, r));
    for (int c = 1; c <= kCols; ++c) {
        l.headings << m->Text(c, 0);
        l.colW.push_back(grid::PrintedWidth(sp, m->ColWidth(c)));
    }
    l.rowHdrW = grid::PrintedWidth(sp, m->ColWidth(0));
    l.headH = m->RowHeight(0);
    l.rowH = m->DefaultRowHeight();
    const grid::GridPrinter gp(sp);
    l.layout = gp.PageLayout();
    l.firstRow.push_back(0);
    for (int b : gp.PageBreakRows()) l.firstRow.push_back(b - 1);
    l.firstRow.push_back(l.rows);
    int ob, of, eb, ef;
    m->GetOddEvenRowColor(&ob, &of, &eb, &ef);
    l.odd = grid::ToQColor(ob);
    l.even = grid::ToQColor(eb);
    l.shadow = grid::ToQColor(sp->ShadowColor());
    l.grid = grid::ToQColor(grid::PrintSettings(sp).gridColour);
    grid::CellLook look = m->Look(1, 1);
    l.cellFont = sp->CellFont(look);
    l.titleFont = QFont(QStringLiteral("NanumGothic"));
    l.titleFont.setPointSizeF(16);
    l.titleFont.setBold(true);
    l.subFont = l.titleFont;
    l.subFont.setPointSizeF(10);
    l.pageFont = QFont(QStringLiteral("NanumGothic"));
    l.pageFont.setPointSizeF(10);
    l.dateFont = l.pageFont;
    l.dateFont.setPointSizeF(9);
    l.title = QStringLiteral("매출 목록");
    l.sub = QStringLiteral("기간: 2026-12");
    l.date = QStringLiteral("출력일:2026-12-14 09:30:00");
    return l;
}

void PaintPlain(const PlainList& l, QPagedPaintDevice* device) {
    device->setPageLayout(l.layout);
    QPainter p(device);
    const double k = device->logicalDpiY() / 72.0;
    const QRectF area = l.layout.paintRect(QPageLayout::Point);
    const double width = area.width() * k, height = area.height() * k;
    const int pages = int(l.firstRow.size()) - 1;
    const double pad = 2 * k;
    const QFontMetricsF cellFm(l.cellFont, device), titleFm(l.titleFont, device);
    const double asc = cellFm.ascent(), desc = cellFm.descent();
    std::vector<double> xs{0, l.rowHdrW * k};
    for (double w : l.colW) xs.push_back(xs.back() + w * k);
    QPen linePen(l.grid);
    linePen.setWidthF(0.5 * k);
    QPen borderPen(Qt::black);
    borderPen.setWidthF(1.0 * k);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device->newPage();
        // Header: the title centred, an empty line, the subtitle; footer: page and date.
        p.setPen(Qt::black);
        p.setFont(l.titleFont);
        p.drawText(QPointF((width - titleFm.horizontalAdvance(l.title)) / 2, 16 * 1.25 * k * 0.8), l.title);
        p.setFont(l.subFont);
        const double subY = (16 + 10) * 1.25 * k;
        p.drawText(QPointF(0, subY + 10 * 1.25 * k * 0.8), l.sub);
        const double gridTop = (16 + 10 + 10) * 1.25 * k + 4 * k;
        QList<QLineF> lines;
        // Headings and the corner.
        p.setFont(l.cellFont);
        const double headBottom = gridTop + l.headH * k;
        p.fillRect(QRectF(0, gridTop, xs.back(), headBottom - gridTop), l.shadow);
        for (int c = 0; c < kCols; ++c) {
            const QString& h = l.headings[c];
            const double cx = (xs[size_t(c) + 1] + xs[size_t(c) + 2]) / 2;
            p.drawText(QPointF(cx - cellFm.horizontalAdvance(h) / 2, gridTop + (l.headH * k - asc - desc) / 2 + asc), h);
        }
        for (size_t i = 1; i < xs.size(); ++i) lines << QLineF(xs[i], gridTop, xs[i], headBottom);
        lines << QLineF(0, headBottom, xs.back(), headBottom);
        // Rows: the row number on the shadow, the striped cells, numbers to the right.
        double y = headBottom;
        for (int r = l.firstRow[size_t(page)]; r < l.firstRow[size_t(page) + 1]; ++r) {
            const double h = l.rowH * k, base = y + (h - asc - desc) / 2 + asc;
            p.fillRect(QRectF(0, y, xs[1], h), l.shadow);
            const QString no = QString::number(r + 1);
            p.drawText(QPointF(xs[1] / 2 - cellFm.horizontalAdvance(no) / 2, base), no);
            p.fillRect(QRectF(xs[1], y, xs.back() - xs[1], h), r % 2 ? l.even : l.odd);
            for (int c = 0; c < kCols; ++c) {
                const QString& t = l.cells[size_t(r) * kCols + size_t(c)];
                if (t.isEmpty()) continue;
                const double x = c >= 5 && c <= 9 ? xs[size_t(c) + 2] - pad - cellFm.horizontalAdvance(t) : xs[size_t(c) + 1] + pad;
                p.drawText(QPointF(x, base), t);
            }
            y += h;
            for (size_t i = 1; i < xs.size(); ++i) lines << QLineF(xs[i], y - h, xs[i], y);
            lines << QLineF(0, y, xs.back(), y);
        }
        p.setPen(linePen);
        p.drawLines(lines);
        p.setPen(borderPen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0, gridTop, xs.back(), y - gridTop));
        // Footer.
        p.setPen(Qt::black);
        p.setFont(l.pageFont);
        const double footY = height - 2 * 10 * 1.25 * k + 10 * 1.25 * k;
        p.drawText(QPointF(0, footY + 10 * 1.25 * k * 0.8), QStringLiteral("Page: %1/%2").arg(page + 1).arg(pages));
        p.setFont(l.dateFont);
        p.drawText(QPointF(width / 2, footY + 10 * 1.25 * k * 0.8), l.date);
    }
}

std::map<int, PlainList> plainLists;

void BM_PlainPainter(benchmark::State& state) {
    const int rows = int(state.range(0));
    auto& l = plainLists[rows];
    if (l.rows == 0) l = TakeOut(List(rows));
    const QString path = Dir().filePath(QStringLiteral("plain%1.pdf").arg(rows));
    const int pages = int(l.firstRow.size()) - 1;
    auto job = [&] {
        QFile::remove(path);
        QPdfWriter w(path);
        w.setResolution(600);
        PaintPlain(l, &w);
    };
    for (auto _ : state) {
        const Sample s = MeasurePages(state, job, rows, pages);
        samples["plain painter " + std::to_string(rows) + " rows, pages/s"].push_back(s);
        plainMs[rows].push_back(s.ms);
        plainCpu[rows].push_back(s.cpuMs);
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
    grid::SetupPrintFonts();
    for (int rows : kSizes) List(rows);
    for (int round = 0; round < kRounds; ++round) {
        for (int rows : kSizes) {
            if (rows > 10000 && round >= kBigRounds) continue;
            for (auto* bm : {&BM_PrintPdf, &BM_PlainPainter})
                benchmark::RegisterBenchmark(bm == &BM_PrintPdf ? "BM_PrintPdf" : "BM_PlainPainter", bm)
                    ->Arg(rows)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->UseManualTime();
        }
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
    std::printf("\nMedians of %d rounds (%d for 100,000 rows):\n", kRounds, kBigRounds);
    for (const auto& [name, s] : samples) {
        std::vector<double> ms, rate, peak;
        for (const Sample& x : s) {
            ms.push_back(x.ms);
            rate.push_back(x.perSecond);
            peak.push_back(x.peakMiB);
        }
        std::printf("  %-42s %9.1f  (%8.1f ms, spread %.1f-%.1f ms, peak +%6.1f MiB)\n", name.c_str(), bench::Median(rate),
                    bench::Median(ms), *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()),
                    bench::Median(peak));
    }
    std::printf("\nThe print engine against the plain QPainter loop, processor time (aim: at most %.1f times; the\n"
                "wall-clock ratio in brackets):\n",
                kAimRatio);
    double lastPerRow = 0;
    int lastRows = 0;
    for (int rows : kSizes) {
        if (printCpu[rows].empty() || plainCpu[rows].empty()) continue;
        const double engine = bench::Median(printCpu[rows]), plain = bench::Median(plainCpu[rows]);
        const double ratio = engine / plain, perRow = engine * 1000.0 / rows;
        const double wall = bench::Median(printMs[rows]) / bench::Median(plainMs[rows]);
        std::printf("  %6d rows  %8.1f ms against %8.1f ms: %.2fx (%s) (%.2fx); %.2f us a row", rows, engine, plain, ratio,
                    ratio <= kAimRatio ? "met" : "not met", wall, perRow);
        if (lastRows > 0) {
            const double growth = perRow / lastPerRow;
            std::printf(", %.2fx the time a row of %d rows (aim: at most %.1f, %s)", growth, lastRows, kAimGrowth,
                        growth <= kAimGrowth ? "met" : "not met");
        }
        std::printf("\n");
        lastPerRow = perRow;
        lastRows = rows;
    }
    return 0;
}
