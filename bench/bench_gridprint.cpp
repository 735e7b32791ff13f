// Printing lists to PDF and exporting one to .xlsx. Three lists of 12 columns: the sales list
// (Hangul texts, five number columns with group separators, striped rows) of 1,000, 10,000 and
// 100,000 rows; a number-heavy list of 10,000 rows (nine number columns of up to hundreds of
// millions, negative amounts in red, one with decimals, on wide columns); and the sales list of
// 10,000 rows with a bold subtotal row after each day's run and a total row. Each is printed
// through the grid print engine into a PDF file (the service's header and footer), and the same
// pages are drawn by a plain QPainter loop (the list's texts, alignments, fonts and colours taken
// out of the grid beforehand; the same page layout, fonts, header and footer, headings, row
// numbers, grid lines, border and row backgrounds; a text with blanks drawn word by word, the
// blanks left as gaps, as the engine prints it for the PDF's text layer); the 10,000-row sales list
// is also exported through libxlsxwriter, against libxlsxwriter writing the same cells on its own.
// Reports pages per second, rows per second and, for the sales list, the peak resident memory a run
// adds (the kernel's high-water mark is reset first; times and memory come from separate runs of
// the same job), then the medians: the engine against the plain loop for each list (aim: at most
// 1.1 times; by processor time, which other work on a shared machine disturbs less than the wall
// clock), and the growth of the engine's time per row from one size of the sales list to the next
// (aim: at most 1.2 times, a cost that grows no faster than the rows), and the export against the
// library alone (aim: at most 1.1 times, by processor time too). "not met" marks a figure beyond
// its aim, and a run where a print or export failed gets no verdict. The runs take turns in every
// round (each print right before the plain loop's run of the same list, the export right before the
// library's), and a ratio is judged by the median of the ratios of the two runs of each round,
// which a load that comes and goes slows alike; the medians of the two sides and their ratio are
// printed beside it. The 100,000 rows run in fewer rounds.
// Run: build/bin/bench_gridprint (a Release build).
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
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
#include "grid/modSubTotal.h"

namespace {

constexpr int kCols = 12;
constexpr int kRounds = 5;
constexpr int kBigRounds = 3;  // of the 100,000 rows
constexpr int kSizes[] = {1000, 10000, 100000};  // of the sales list
constexpr int kOtherRows = 10000;                  // of the other lists
constexpr double kAimRatio = 1.1;   // the engine against the plain loop
constexpr double kAimGrowth = 1.2;  // time per row at one size against the size before
constexpr double kAimExport = 1.1;  // the export against libxlsxwriter alone
constexpr int kExportRows = 10000;
constexpr int kDpi = 600;  // of the PDF files

enum ListKind : int { kSales, kNumbers, kSubtotals };
const char* const kKindNames[] = {"sales list", "number list", "subtotal list"};

void PrintSettingsOf(grid::SpreadGrid* sp) {
    grid::gsPrintAppName = QStringLiteral("bench");
    grid::gsPrintSection = QStringLiteral("bench");
    grid::giPrintScaling = 1;
    grid::ApplyPrintSettings(sp, QStringLiteral("매출 목록"), QStringLiteral("기간: 2026-12"), QString(), 2, 0.25,
                             0.25, 0.5, 0.5, true, QString(), 16, true, true);
}

std::unique_ptr<grid::SpreadGrid> MakeSales(int rows, bool subtotals) {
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
        // With subtotals the days run in order, 25 rows a day.
        const int day = subtotals ? (r - 1) / 25 % 28 + 1 : r % 28 + 1;
        sp->SetText(1, r, QStringLiteral("2026-12-%1").arg(day, 2, 10, QLatin1Char('0')));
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
    if (subtotals) {
        grid::InsertSubTotal(sp.get(), 1, {6, 8, 9, 10}, 3, 2);
        grid::InsertTotalRow(sp.get(), 2, true, QStringLiteral("[합 계]"), grid::RGB(224, 240, 224));
        for (int c : {6, 8, 9, 10}) grid::SetColSumFormula(sp.get(), c);
    }
    sp->setReDraw(true);
    PrintSettingsOf(sp.get());
    return sp;
}

// Nine number columns, six of them wide (the list fills the page's width): quantities, prices with decimals, amounts up to hundreds
// of millions, every seventh amount negative (shown in red).
std::unique_ptr<grid::SpreadGrid> MakeNumbers(int rows) {
    auto sp = std::make_unique<grid::SpreadGrid>();
    grid::CommonSpreadDesign(sp.get(), true, true, true, true, true);
    sp->setReDraw(false);
    sp->setMaxCols(kCols);
    sp->setMaxRows(rows);
    const char* const heads[kCols] = {"일자", "거래처", "상품", "수량", "단가", "공급가액",
                                      "부가세", "합계", "입금", "잔액", "누계", "비율"};
    for (int c = 1; c <= kCols; ++c) sp->SetText(c, 0, QString::fromUtf8(heads[c - 1]));
    for (int c = 4; c <= 12; ++c) grid::SetNumberCell(sp.get(), c, c == 5 || c == 12 ? 2 : 0);
    for (int c = 6; c <= 11; ++c) sp->SetColWidth(c, 11);
    const QStringList names{"한빛상사", "대한유통", "서울식품", "부산물산", "광주상회"};
    double balance = 0, running = 0;
    for (int r = 1; r <= rows; ++r) {
        sp->SetText(1, r, QStringLiteral("2026-12-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
        sp->SetText(2, r, names[r % names.size()]);
        sp->SetText(3, r, QStringLiteral("P%1").arg(r % 9973, 5, 10, QLatin1Char('0')));
        const double qty = r % 900 + 1, price = ((r * 7919) % 2000000) / 100.0 + 10;
        const double amount = std::round(qty * price) * (r % 7 ? 1 : -1), tax = std::round(amount / 10);
        const double paid = r % 3 ? 0 : std::round(amount * 0.9);
        balance += amount + tax - paid;
        running += amount + tax;
        sp->SetText(4, r, qty);
        sp->SetText(5, r, price);
        sp->SetText(6, r, amount);
        sp->SetText(7, r, tax);
        sp->SetText(8, r, amount + tax);
        sp->SetText(9, r, paid);
        sp->SetText(10, r, balance);
        sp->SetText(11, r, running);
        sp->SetText(12, r, running != 0 ? 100.0 * (amount + tax) / running : 0.0);
    }
    sp->setReDraw(true);
    PrintSettingsOf(sp.get());
    return sp;
}

std::map<std::pair<int, int>, std::unique_ptr<grid::SpreadGrid>> lists;

grid::SpreadGrid* List(int kind, int rows) {
    auto& l = lists[{kind, rows}];
    if (!l) l = kind == kNumbers ? MakeNumbers(rows) : MakeSales(rows, kind == kSubtotals);
    return l.get();
}
grid::SpreadGrid* List(int rows) { return List(kSales, rows); }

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
using ListKey = std::pair<int, int>;  // kind and rows
std::map<ListKey, std::vector<double>> printMs, plainMs, printCpu, plainCpu;
std::map<ListKey, int> printPages, plainPages;
// Of the export's runs and of the library's alone.
std::vector<double> exportMs, exportCpu, aloneMs, aloneCpu;

std::string ListName(int kind, int rows) { return std::string(kKindNames[kind]) + " " + std::to_string(rows) + " rows"; }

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
Sample MeasurePages(benchmark::State& state, const std::function<void()>& job, bool memory, const int& pages) {
    Sample s = Measure(job, memory);
    s.perSecond = pages / (s.ms / 1000.0);
    state.SetIterationTime(s.ms / 1000.0);
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = s.perSecond;
    state.counters["peak_MiB"] = s.peakMiB;
    return s;
}

// Memory is measured on the sales list only, up to 10,000 rows.
bool WithMemory(int kind, int rows) { return kind == kSales && rows <= 10000; }

void BM_PrintPdf(benchmark::State& state) {
    const int kind = int(state.range(0)), rows = int(state.range(1));
    grid::SpreadGrid* sp = List(kind, rows);
    const QString path = Dir().filePath(QStringLiteral("list%1-%2.pdf").arg(kind).arg(rows));
    int pages = 0;
    bool printed = true;
    auto job = [&] {
        QFile::remove(path);
        const grid::GridPrinter gp(sp);
        pages = gp.PageCount();
        QPdfWriter w(path);
        w.setResolution(kDpi);
        printed = gp.Print(&w, 1, pages) && printed;
    };
    for (auto _ : state) {
        const Sample s = MeasurePages(state, job, WithMemory(kind, rows), pages);
        if (!printed || pages < 1 || QFileInfo(path).size() == 0) {
            state.SkipWithError("the print failed");
            break;
        }
        samples["print " + ListName(kind, rows) + " (" + std::to_string(pages) + " pages), pages/s"].push_back(s);
        printMs[{kind, rows}].push_back(s.ms);
        printCpu[{kind, rows}].push_back(s.cpuMs);
        printPages[{kind, rows}] = pages;
    }
}

// The same list drawn by a plain QPainter loop: what the engine draws, from the list's texts,
// alignments, fonts, colours and widths taken out of the grid beforehand, with the engine's page
// breaks, as directly as a hand-written loop draws it (a line down each column of a page, one
// across each row).
// The words of a text with blanks, each with its start (device pixels at kDpi) from the text's
// start: the engine prints such a text word by word and leaves the blanks as gaps (the Korean
// print fonts draw a blank with the glyph of the control characters, which a PDF's text layer
// would read back in its place), so the plain loop draws the same words; their places are
// measured beforehand, with the other widths.
struct Words {
    std::vector<double> x;
    QStringList text;
};
Words SplitWords(const QFont& font, const QString& text) {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
        return img;
    }();
    const QFontMetricsF fm(font, &device);
    Words w;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = text.indexOf(QLatin1Char(' '), from);
        if (to < 0) to = text.size();
        if (to > from) {
            w.x.push_back(from > 0 ? fm.horizontalAdvance(text.left(from)) : 0);
            w.text << text.mid(from, to - from);
        }
        from = to + 1;
    }
    return w;
}
void DrawWords(QPainter& p, const QPointF& at, const Words& w) {
    for (qsizetype i = 0; i < w.text.size(); ++i) p.drawText(QPointF(at.x() + w.x[size_t(i)], at.y()), w.text[i]);
}

struct PlainList {
    int rows = 0, cols = 0;
    struct Cell {
        QString text;
        bool right = false, bold = false;
        QColor pen;
        int words = -1;  // in PlainList::words, where the text has blanks
    };
    std::vector<Words> words;
    std::vector<Cell> cells;        // row by row
    std::vector<QString> rowNames;  // the row headings
    std::vector<QColor> rowBack;    // a row's background
    QStringList headings;
    std::vector<double> colW;    // points
    double rowHdrW = 0, headH = 0, rowH = 0;
    std::vector<int> firstRow;   // the first row (0-based) of each page, and the end
    QColor shadow, grid;
    QFont cellFont, boldFont, titleFont, subFont, pageFont, dateFont;
    QString title, sub, date;
    Words titleWords, subWords, dateWords, pageWords;  // pageWords: the footer's label and numbers
    QPageLayout layout;
};

PlainList TakeOut(grid::SpreadGrid* sp) {
    PlainList l;
    const grid::SheetModel* m = sp->Model();
    const grid::GridPrinter gp(sp);
    l.layout = gp.PageLayout();
    l.firstRow.push_back(0);
    for (int b : gp.PageBreakRows()) l.firstRow.push_back(b - 1);
    l.rows = sp->MaxRows();
    // The engine leaves out the empty rows at the end.
    while (l.rows > 0 && m->DisplayText(1, l.rows).isEmpty() && m->DisplayText(2, l.rows).isEmpty()) --l.rows;
    l.firstRow.push_back(l.rows);
    l.cols = sp->MaxCols();
    l.cells.reserve(size_t(l.rows) * size_t(l.cols));
    for (int r = 1; r <= l.rows; ++r) {
        const QString name = m->DisplayText(0, r);
        l.rowNames.push_back(name.isEmpty() ? QString::number(r) : name);
        const grid::CellLook first = m->Look(1, r);
        l.rowBack.push_back(first.hasBackColor ? grid::ToQColor(first.backColor) : QColor(Qt::white));
        for (int c = 1; c <= l.cols; ++c) {
            const grid::CellLook look = m->Look(c, r);
            l.cells.push_back({look.display, look.hAlign == grid::kHAlignRight, look.bold, grid::ToQColor(look.foreColor)});
            if (look.display.contains(QLatin1Char(' '))) {
                l.cells.back().words = int(l.words.size());
                QFont f = sp->CellFont(look);
                f.setBold(look.bold);
                l.words.push_back(SplitWords(f, look.display));
            }
        }
    }
    for (int c = 1; c <= l.cols; ++c) {
        l.headings << m->Text(c, 0);
        l.colW.push_back(grid::PrintedWidth(sp, m->ColWidth(c)));
    }
    l.rowHdrW = grid::PrintedWidth(sp, m->ColWidth(0));
    l.headH = m->RowHeight(0);
    l.rowH = m->DefaultRowHeight();
    l.shadow = grid::ToQColor(sp->ShadowColor());
    l.grid = grid::ToQColor(grid::PrintSettings(sp).gridColour);
    grid::CellLook look = m->Look(1, 1);
    l.cellFont = sp->CellFont(look);
    l.boldFont = l.cellFont;
    l.boldFont.setBold(true);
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
    l.titleWords = SplitWords(l.titleFont, l.title);
    l.subWords = SplitWords(l.subFont, l.sub);
    l.dateWords = SplitWords(l.dateFont, l.date);
    l.pageWords = SplitWords(l.pageFont, QStringLiteral("Page: 1/1"));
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
    const QFontMetricsF cellFm(l.cellFont, device), boldFm(l.boldFont, device), titleFm(l.titleFont, device);
    const double asc = cellFm.ascent(), desc = cellFm.descent();
    std::vector<double> xs{0, l.rowHdrW * k};
    for (double w : l.colW) xs.push_back(xs.back() + w * k);
    QPen linePen(l.grid);
    linePen.setWidthF(0.5 * k);
    QPen borderPen(Qt::black);
    borderPen.setWidthF(1.0 * k);
    const size_t cols = size_t(l.cols);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) device->newPage();
        // Header: the title centred, an empty line, the subtitle; footer: page and date.
        p.setPen(Qt::black);
        p.setFont(l.titleFont);
        DrawWords(p, QPointF((width - titleFm.horizontalAdvance(l.title)) / 2, 16 * 1.25 * k * 0.8), l.titleWords);
        p.setFont(l.subFont);
        const double subY = (16 + 10) * 1.25 * k;
        DrawWords(p, QPointF(0, subY + 10 * 1.25 * k * 0.8), l.subWords);
        const double gridTop = (16 + 10 + 10) * 1.25 * k + 4 * k;
        QList<QLineF> lines;
        // Headings and the corner.
        p.setFont(l.cellFont);
        const double headBottom = gridTop + l.headH * k;
        p.fillRect(QRectF(0, gridTop, xs.back(), headBottom - gridTop), l.shadow);
        for (size_t c = 0; c < cols; ++c) {
            const QString& h = l.headings[qsizetype(c)];
            const double cx = (xs[c + 1] + xs[c + 2]) / 2;
            p.drawText(QPointF(cx - cellFm.horizontalAdvance(h) / 2, gridTop + (l.headH * k - asc - desc) / 2 + asc), h);
        }
        lines << QLineF(0, headBottom, xs.back(), headBottom);
        // Rows: the row heading on the shadow, the row's background, the texts in their fonts and
        // colours, numbers to the right.
        double y = headBottom;
        bool bold = false;
        QColor pen = Qt::black;
        for (int r = l.firstRow[size_t(page)]; r < l.firstRow[size_t(page) + 1]; ++r) {
            const double h = l.rowH * k, base = y + (h - asc - desc) / 2 + asc;
            p.fillRect(QRectF(0, y, xs[1], h), l.shadow);
            if (bold) p.setFont(l.cellFont);
            bold = false;
            if (pen != Qt::black) p.setPen(pen = Qt::black);
            const QString& no = l.rowNames[size_t(r)];
            p.drawText(QPointF(xs[1] / 2 - cellFm.horizontalAdvance(no) / 2, base), no);
            if (l.rowBack[size_t(r)] != Qt::white) p.fillRect(QRectF(xs[1], y, xs.back() - xs[1], h), l.rowBack[size_t(r)]);
            for (size_t c = 0; c < cols; ++c) {
                const PlainList::Cell& cell = l.cells[size_t(r) * cols + c];
                if (cell.text.isEmpty()) continue;
                if (cell.bold != bold) p.setFont((bold = cell.bold) ? l.boldFont : l.cellFont);
                if (cell.pen != pen) p.setPen(pen = cell.pen);
                const double x = cell.right ? xs[c + 2] - pad - (bold ? boldFm : cellFm).horizontalAdvance(cell.text)
                                            : xs[c + 1] + pad;
                if (cell.words < 0) {
                    p.drawText(QPointF(x, base), cell.text);
                } else {
                    DrawWords(p, QPointF(x, base), l.words[size_t(cell.words)]);
                }
            }
            y += h;
            lines << QLineF(0, y, xs.back(), y);
        }
        // The column lines run down the page in one stroke each.
        for (size_t i = 1; i < xs.size(); ++i) lines << QLineF(xs[i], gridTop, xs[i], y);
        p.setPen(linePen);
        p.drawLines(lines);
        p.setPen(borderPen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0, gridTop, xs.back(), y - gridTop));
        // Footer.
        p.setPen(Qt::black);
        p.setFont(l.pageFont);
        const double footY = height - 2 * 10 * 1.25 * k + 10 * 1.25 * k;
        // "Page: n/m": the label, then the numbers where the label's blank ends.
        const QPointF pageAt(0, footY + 10 * 1.25 * k * 0.8);
        p.drawText(pageAt, l.pageWords.text[0]);
        p.drawText(pageAt + QPointF(l.pageWords.x[1], 0), QStringLiteral("%1/%2").arg(page + 1).arg(pages));
        p.setFont(l.dateFont);
        DrawWords(p, QPointF(width / 2, footY + 10 * 1.25 * k * 0.8), l.dateWords);
    }
}

std::map<ListKey, PlainList> plainLists;

void BM_PlainPainter(benchmark::State& state) {
    const int kind = int(state.range(0)), rows = int(state.range(1));
    auto& l = plainLists[{kind, rows}];
    if (l.rows == 0) l = TakeOut(List(kind, rows));
    const QString path = Dir().filePath(QStringLiteral("plain%1-%2.pdf").arg(kind).arg(rows));
    const int pages = int(l.firstRow.size()) - 1;
    auto job = [&] {
        QFile::remove(path);
        QPdfWriter w(path);
        w.setResolution(kDpi);
        PaintPlain(l, &w);
    };
    for (auto _ : state) {
        const Sample s = MeasurePages(state, job, WithMemory(kind, rows), pages);
        samples["plain painter " + ListName(kind, rows) + ", pages/s"].push_back(s);
        plainMs[{kind, rows}].push_back(s.ms);
        plainCpu[{kind, rows}].push_back(s.cpuMs);
        plainPages[{kind, rows}] = pages;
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
        if (!ok || QFileInfo(path).size() == 0) {
            state.SkipWithError("export failed");
            break;
        }
        s.perSecond = rows / (s.ms / 1000.0);
        state.SetIterationTime(s.ms / 1000.0);
        state.counters["rows_per_s"] = s.perSecond;
        state.counters["peak_MiB"] = s.peakMiB;
        samples["export " + std::to_string(rows) + " rows, rows/s"].push_back(s);
        exportCpu.push_back(s.cpuMs);
        exportMs.push_back(s.ms);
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
        aloneCpu.push_back(s.cpuMs);
        aloneMs.push_back(s.ms);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("NanumGothic"), 9));
    grid::SetupPrintFonts();
    std::vector<ListKey> runs;
    for (int rows : kSizes) runs.push_back({kSales, rows});
    runs.push_back({kNumbers, kOtherRows});
    runs.push_back({kSubtotals, kOtherRows});
    for (auto [kind, rows] : runs) List(kind, rows);
    for (int round = 0; round < kRounds; ++round) {
        for (auto [kind, rows] : runs) {
            if (rows > 10000 && round >= kBigRounds) continue;
            for (auto* bm : {&BM_PrintPdf, &BM_PlainPainter})
                benchmark::RegisterBenchmark(bm == &BM_PrintPdf ? "BM_PrintPdf" : "BM_PlainPainter", bm)
                    ->Args({kind, rows})
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1)
                    ->UseManualTime();
        }
        benchmark::RegisterBenchmark("BM_ExportXlsx", BM_ExportXlsx)
            ->Arg(kExportRows)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
        benchmark::RegisterBenchmark("BM_XlsxLibraryAlone", BM_XlsxLibraryAlone)
            ->Arg(kExportRows)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    }
    bench::RoundReporter reporter;
    bench::RunBenchmarks(argc, argv, reporter);
    // The plain loop draws the pages the engine laid out: the same number of them.
    for (const auto& [key, pages] : printPages)
        bench::RunFailures().Check(plainPages[key] == pages, ListName(key.first, key.second) + ": the engine printed " +
                                                                 std::to_string(pages) + " pages, the plain loop " +
                                                                 std::to_string(plainPages[key]));
    bench::CloseRun();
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
    std::printf("\nThe print engine against the plain QPainter loop, processor time: the median of the ratios of\n"
                "the two runs of each round (aim: at most %.1f times; the wall clock's in brackets), after\n"
                "the medians of the engine's and the loop's times and their ratio; cat /proc/loadavg at the end: %s\n",
                kAimRatio, bench::LoadAverage().c_str());
    double lastPerRow = 0;
    int lastRows = 0;
    for (auto [kind, rows] : runs) {
        const ListKey key{kind, rows};
        if (printCpu[key].empty() || plainCpu[key].empty()) continue;
        const double engine = bench::Median(printCpu[key]), plain = bench::Median(plainCpu[key]);
        const double perRow = engine * 1000.0 / rows;
        const double ratio = bench::MedianOfRatios(printCpu[key], plainCpu[key]);
        const double wall = bench::MedianOfRatios(printMs[key], plainMs[key]);
        std::printf("  %-26s %8.1f ms against %8.1f ms (%.2fx): %.2fx (%s) (%.2fx); %.2f us a row",
                    ListName(kind, rows).c_str(), engine, plain, engine / plain, ratio,
                    bench::Verdict(ratio <= kAimRatio), wall, perRow);
        if (kind == kSales && lastRows > 0) {
            const double growth = perRow / lastPerRow;
            std::printf(", %.2fx the time a row of %d rows (aim: at most %.1f, %s)", growth, lastRows, kAimGrowth,
                        bench::Verdict(growth <= kAimGrowth));
        }
        std::printf("\n");
        if (kind == kSales) {
            lastPerRow = perRow;
            lastRows = rows;
        }
    }
    if (!exportCpu.empty() && !aloneCpu.empty()) {
        const double engine = bench::Median(exportCpu), alone = bench::Median(aloneCpu);
        const double ratio = bench::MedianOfRatios(exportCpu, aloneCpu);
        const double wall = bench::MedianOfRatios(exportMs, aloneMs);
        std::printf("\nThe export against libxlsxwriter alone, %d rows, processor time: the median of the ratios of\n"
                    "the two runs of each round (aim: at most %.1f times; the wall clock's in brackets), after the\n"
                    "medians and their ratio:\n  %8.1f ms against %8.1f ms (%.2fx): %.2fx (%s) (%.2fx)\n",
                    kExportRows, kAimExport, engine, alone, engine / alone, ratio,
                    bench::Verdict(ratio <= kAimExport), wall);
    }
    return 0;
}
