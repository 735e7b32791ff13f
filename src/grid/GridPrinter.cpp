#include "grid/GridPrinter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <functional>

#include "grid/SpreadGrid.h"
#include "grid/modSpreadPrint.h"
#include "platform/Settings.h"

namespace grid {

namespace {

// Keeps a grid's print settings as a child of the grid, so they live and die with it.
class PrintSettingsHolder : public QObject {
  public:
    explicit PrintSettingsHolder(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("printSettings")); }
    GridPrintSettings settings;
};

constexpr double kLineFactor = 1.25;  // line height of header and footer lines, per point of font size
constexpr double kGap = 4;            // points between the header, the grid and the footer
constexpr double kPad = 2;            // points of padding left and right in a cell
constexpr double kPlaceGap = 6;       // points at least between two places of a header or footer line
constexpr double kNarrowMin = 36;     // points a column that gives way to the page keeps at least
// A text printed on a device of low resolution (a PDF file at 300 dpi) measures up to a few
// hundredths wider than at a printer's 1200 dpi; a column sized to its texts leaves that room.
constexpr double kDeviceSlack = 1.03;

QColor Gray(const QColor& c) {
    const int g = qGray(c.rgb());
    return QColor(g, g, g);
}

double TotalHeight(const std::vector<PrintLine>& lines) {
    double h = 0;
    for (const PrintLine& l : lines) h += l.size * kLineFactor;
    return h;
}

QFont MakeFont(const PrintFont& f) {
    QFont font(f.name.isEmpty() ? DefaultPrintFont().name : f.name);
    font.setPointSizeF(f.size > 0 ? f.size : 10);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strike);
    return font;
}

// Draws text from its baseline start as one drawText does, but each run between blanks by
// itself, so that the blanks are gaps in the page and no glyphs. The Korean print fonts draw a
// blank with the glyph they also give the control characters, and a PDF's text layer names a glyph
// by the first character that has it: a drawn blank would read back as a control character, the
// words run together ("STARTmemo") and cannot be searched or copied as written. A reader of the
// text layer puts a blank where the gap is. The line of an underlined or struck-out font is drawn
// here, once across the whole text, gaps included.
// startWidth gives the width of text.left(n) (the font's measure when none is given).
template <class StartWidth>
void DrawTextKeepingBlanks(QPainter* p, const QFontMetricsF& fm, const QPointF& at, const QString& text,
                           StartWidth startWidth) {
    const QFont f = p->font();
    const bool lined = f.underline() || f.strikeOut();
    if (!lined && !text.contains(QLatin1Char(' '))) {
        p->drawText(at, text);
        return;
    }
    if (lined) {
        QFont bare = f;
        bare.setUnderline(false);
        bare.setStrikeOut(false);
        p->setFont(bare);
    }
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = text.indexOf(QLatin1Char(' '), from);
        if (to < 0) to = text.size();
        if (to > from) {
            // The first word starts at the text's start: nothing to measure.
            const double x = from > 0 ? startWidth(text.left(from)) : 0;
            p->drawText(QPointF(at.x() + x, at.y()), text.mid(from, to - from));
        }
        from = to + 1;
    }
    if (lined) {
        p->setFont(f);
        const double w = fm.horizontalAdvance(text), thick = fm.lineWidth();
        const QColor colour = p->pen().color();
        if (f.underline()) p->fillRect(QRectF(at.x(), at.y() + fm.underlinePos() - thick / 2, w, thick), colour);
        if (f.strikeOut()) p->fillRect(QRectF(at.x(), at.y() - fm.strikeOutPos() - thick / 2, w, thick), colour);
    }
}
void DrawTextKeepingBlanks(QPainter* p, const QFontMetricsF& fm, const QPointF& at, const QString& text) {
    DrawTextKeepingBlanks(p, fm, at, text, [&fm](const QString& start) { return fm.horizontalAdvance(start); });
}

}  // namespace

GridPrintSettings& PrintSettings(SpreadGrid* grid) {
    auto* h = grid->findChild<PrintSettingsHolder*>(QStringLiteral("printSettings"), Qt::FindDirectChildrenOnly);
    if (!h) h = new PrintSettingsHolder(grid);
    return h->settings;
}

double StoredPrintableWidth(const QString& section, int orientation, double leftInch, double rightInch) {
    auto stored = [&](const QString& key, double def) {
        double v;
        return ParseNumber(platform::GetSetting(PrintSetupApp(), section, key, QString()), &v) ? v : def;
    };
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    const double paper = stored(kKeyOrientation, orientation) == double(kPrintLandscape) ? a4.height() : a4.width();
    return paper - 72 * (stored(kKeyMarginLeft, leftInch) + stored(kKeyMarginRight, rightInch));
}

namespace {

// Metrics of a font at a printer's resolution, where the screen's hinting does not change the
// widths; widths in points.
class PrinterMetrics {
  public:
    explicit PrinterMetrics(const QFont& font) : fm_(font, &Device()) {}
    double Width(const QString& text) const { return fm_.horizontalAdvance(text) * 72.0 / kDpi; }

  private:
    static constexpr int kDpi = 1200;
    static QImage& Device() {
        static QImage device = [] {
            QImage img(1, 1, QImage::Format_RGB32);
            img.setDotsPerMeterX(int(std::lround(kDpi / 0.0254)));
            img.setDotsPerMeterY(int(std::lround(kDpi / 0.0254)));
            return img;
        }();
        return device;
    }
    QFontMetricsF fm_;
};

}  // namespace

double PrintTextWidth(const PrintFont& font, const QString& text) {
    SetupPrintFonts();
    return PrinterMetrics(MakeFont(font)).Width(text);
}

void SetupPrintFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    QFont::insertSubstitution(QStringLiteral("굴림체"), QStringLiteral("NanumGothic"));
    QFont::insertSubstitution(QStringLiteral("굴림"), QStringLiteral("NanumGothic"));
    QFont::insertSubstitution(QStringLiteral("Gulim"), QStringLiteral("NanumGothic"));
    QFont::insertSubstitution(QStringLiteral("GulimChe"), QStringLiteral("NanumGothicCoding"));
}

// ---------------------------------------------------------------------------------------------
// layout

GridPrinter::GridPrinter(SpreadGrid* grid) : grid_(grid), model_(grid->Model()), s_(PrintSettings(grid)) {
    SetupPrintFonts();
    Layout();
}

GridPrinter::~GridPrinter() = default;

double PrintedWidth(const SpreadGrid* grid, double colWidth) {
    const int dpi = grid->logicalDpiX() > 0 ? grid->logicalDpiX() : 96;
    return grid->ColWidthToPixels(colWidth) * 72.0 / dpi;
}

double GridPrinter::ColWidthPt(int col) const { return PrintedWidth(grid_, model_->ColWidth(col)); }

void GridPrinter::Layout() {
    const int maxCols = model_->MaxCols(), maxRows = model_->MaxRows();
    int c1 = 1, c2 = maxCols, r1 = 1, r2 = maxRows;
    if (s_.printType == kPrintCellRange) {
        c1 = std::max(1, std::min(s_.blockCol, s_.blockCol2));
        c2 = std::min(maxCols, std::max(s_.blockCol, s_.blockCol2));
        r1 = std::max(1, std::min(s_.blockRow, s_.blockRow2));
        r2 = std::min(maxRows, std::max(s_.blockRow, s_.blockRow2));
    }
    for (int c = c1; c <= c2; ++c) {
        if (model_->ColHidden(c)) continue;
        cols_.push_back(c);
        colW_.push_back(ColWidthPt(c));
    }
    rows_.reserve(size_t(std::max(0, r2 - r1 + 1)));
    rowH_.reserve(rows_.capacity());
    const bool anyHidden = model_->HiddenRowCount() > 0;
    const bool anyHeight = model_->CustomRowHeightCount() > 0;
    const double defH = model_->DefaultRowHeight();
    for (int r = r1; r <= r2; ++r) {
        if (anyHidden && model_->RowHidden(r)) continue;
        rows_.push_back(r);
        rowH_.push_back(anyHeight ? model_->RowHeight(r) : defH);
    }
    // Rows at the end that hold no value in any printed column (the empty entry row under a list)
    // are not printed; a chosen cell block prints as chosen. What a column formula makes of an
    // empty row (an amount of 0) and a button's caption are no values.
    if (s_.printType != kPrintCellRange) {
        auto blank = [&](int row) {
            for (int col : cols_) {
                if (model_->IsEmpty(col, row) || model_->HasFormula(col, row)) continue;
                if (model_->Look(col, row).cellType != kCellTypeButton) return false;
            }
            return true;
        };
        while (!rows_.empty() && blank(rows_.back())) {
            rows_.pop_back();
            rowH_.pop_back();
        }
    }
    rowHdrW_ = s_.rowHeaders ? ColWidthPt(0) : 0;
    if (s_.colHeaders) {
        for (int h = 0; h < model_->ColHeaderRows(); ++h) {
            const int addr = h == 0 ? 0 : kHeaderRow + h;
            headRows_.push_back(addr);
            headH_.push_back(model_->RowHeight(addr));
            headTotal_ += headH_.back();
        }
    }

    const PrintFont start = DefaultPrintFont();
    header_ = ParsePrintCodes(s_.header, start);
    footer_ = ParsePrintCodes(s_.footer, start);
    headerH_ = TotalHeight(header_);
    footerH_ = TotalHeight(footer_);

    {
        double widest = 0, highest = 0;
        for (size_t i = 0; i < cols_.size(); ++i) {
            const bool givesWay =
                std::find(s_.narrowCols.begin(), s_.narrowCols.end(), cols_[i]) != s_.narrowCols.end();
            widest = std::max(widest, givesWay ? std::min(colW_[i], kNarrowMin) : colW_[i]);
        }
        for (double h : rowH_) highest = std::max(highest, h);
        const double gaps = (header_.empty() ? 0 : kGap) + (footer_.empty() ? 0 : kGap);
        least_ = QSizeF(rowHdrW_ + widest, headerH_ + footerH_ + gaps + headTotal_ + highest);
    }

    // Paper and orientation. Fitting to the page shrinks the columns to the page width, in the
    // orientation that needs less shrinking; keeping them on one page across, in the orientation
    // of the settings.
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    mLeft_ = s_.marginLeft / 20.0;
    mRight_ = s_.marginRight / 20.0;
    mTop_ = s_.marginTop / 20.0;
    mBottom_ = s_.marginBottom / 20.0;
    orientation_ = s_.orientation == kPrintLandscape ? kPrintLandscape : kPrintPortrait;
    scale_ = 1;
    auto widthOf = [&](int o) { return (o == kPrintLandscape ? a4.height() : a4.width()) - mLeft_ - mRight_; };
    const double total = NarrowToPage(widthOf(orientation_));
    auto scaleOf = [&](int o) { return std::clamp(widthOf(o) / total, 0.01, 1.0); };
    if (s_.scalingMethod == 1 && total > 0) {
        const int other = orientation_ == kPrintLandscape ? kPrintPortrait : kPrintLandscape;
        if (scaleOf(other) > scaleOf(orientation_)) orientation_ = other;
        scale_ = scaleOf(orientation_);
    } else if (s_.fitAcross && total > 0) {
        scale_ = scaleOf(orientation_);
    }
    // Columns that give way and cut a text short take the room the page has left.
    if (scale_ == 1) WidenToPage(widthOf(orientation_), total);
    paperW_ = orientation_ == kPrintLandscape ? a4.height() : a4.width();
    paperH_ = orientation_ == kPrintLandscape ? a4.width() : a4.height();

    // Column bands across.
    const double availW = std::max(1.0, widthOf(orientation_) / scale_ - rowHdrW_);
    for (size_t i = 0; i < cols_.size();) {
        size_t j = i;
        double w = colW_[i];
        while (j + 1 < cols_.size() && w + colW_[j + 1] <= availW + 1e-6) w += colW_[++j];
        bands_.emplace_back(int(i), int(j));
        i = j + 1;
    }
    if (bands_.empty()) bands_.emplace_back(0, -1);

    // Row pages down.
    const double printableH = paperH_ - mTop_ - mBottom_;
    const double gaps = (header_.empty() ? 0 : kGap) + (footer_.empty() ? 0 : kGap);
    const double availH = std::max(1.0, (printableH - headerH_ - footerH_ - gaps) / scale_ - headTotal_);
    size_t first = 0;
    double acc = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (i > first && acc + rowH_[i] > availH + 1e-6) {
            rowPages_.emplace_back(int(first), int(i) - 1);
            first = i;
            acc = 0;
        }
        acc += rowH_[i];
    }
    rowPages_.emplace_back(int(first), int(rows_.size()) - 1);
}

int GridPrinter::PageCount() const { return int(bands_.size() * rowPages_.size()); }

std::vector<int> GridPrinter::PageBreakRows() const {
    std::vector<int> breaks;
    for (size_t i = 1; i < rowPages_.size(); ++i) breaks.push_back(rows_[size_t(rowPages_[i].first)]);
    return breaks;
}

QPageLayout GridPrinter::PageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation_ == kPrintLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(mLeft_, mTop_, mRight_, mBottom_), QPageLayout::Point);
}

void GridPrinter::JobPages(int* first, int* last) const {
    const int n = PageCount();
    switch (s_.printType) {
    case kPrintCurrentPage:
        *first = *last = std::clamp(s_.currentPage, 1, n);
        break;
    case kPrintPageRange:
        *first = std::max(1, s_.pageStart);
        *last = std::min(n, s_.pageEnd);
        break;
    default:
        *first = 1;
        *last = n;
        break;
    }
}

double GridPrinter::TextNeed(int col, double* whole) const {
    // The metrics of each font the column's cells use, measured once.
    std::vector<std::pair<QString, PrinterMetrics>> metrics;
    const auto width = [&](const CellLook& look) {
        const QFont f = CellFont(look);
        const QString key = f.key();
        auto it = std::find_if(metrics.begin(), metrics.end(), [&key](const auto& m) { return m.first == key; });
        if (it == metrics.end()) it = metrics.insert(metrics.end(), {key, PrinterMetrics(f)});
        return it->second.Width(look.display);
    };
    double widest = 0, least = 0;
    const auto take = [&](int row) {
        const CellLook look = model_->Look(col, row);
        if (look.display.isEmpty() || look.cellType == kCellTypeCheckBox || look.cellType == kCellTypeButton) return;
        const double w = width(look);
        widest = std::max(widest, w);
        // A number prints whole on half its left padding (PaintCell).
        least = std::max(least, w * kDeviceSlack + (look.cellType == kCellTypeNumber ? kPad : 2 * kPad) + 1);
    };
    for (int row : rows_) take(row);
    // The column's own headings; a heading that spans columns has their room.
    for (int addr : headRows_) {
        int ac, ar, nc, nr;
        if (model_->SpanAt(col, addr, &ac, &ar, &nc, &nr) && nc > 1) continue;
        take(addr);
    }
    // The padding on both sides, and room for the small differences between one device's text
    // widths and another's.
    if (whole) *whole = least;
    return widest > 0 ? widest * kDeviceSlack + 2 * kPad + 1 : 0;
}

void GridPrinter::WidenToPage(double pageW, double total) {
    if (total >= pageW || s_.narrowCols.empty()) return;
    // The columns that give way whose texts are cut short, with the width each lacks.
    std::vector<size_t> cut;
    std::vector<double> lack;
    double lacking = 0;
    for (size_t i = 0; i < cols_.size(); ++i) {
        if (std::find(s_.narrowCols.begin(), s_.narrowCols.end(), cols_[i]) == s_.narrowCols.end()) continue;
        double whole = 0;
        const double need = TextNeed(cols_[i], &whole);
        if (whole <= colW_[i]) continue;
        cut.push_back(i);
        lack.push_back(need - colW_[i]);
        lacking += lack.back();
    }
    if (lacking <= 0) return;
    // Where the page has less room than they lack, each gets its share of it.
    const double k = std::min(1.0, (pageW - total) / lacking);
    for (size_t j = 0; j < cut.size(); ++j) colW_[cut[j]] += lack[j] * k;
}

double GridPrinter::NarrowToPage(double pageW) {
    double total = rowHdrW_;
    for (double w : colW_) total += w;
    if (total <= pageW || s_.narrowCols.empty()) return total;
    // The columns that give way, with the width each needs to print its texts whole (not less
    // than the least a column keeps).
    std::vector<size_t> give;
    std::vector<double> need;
    for (size_t i = 0; i < cols_.size(); ++i) {
        if (std::find(s_.narrowCols.begin(), s_.narrowCols.end(), cols_[i]) == s_.narrowCols.end()) continue;
        if (colW_[i] <= kNarrowMin) continue;
        give.push_back(i);
        need.push_back(std::clamp(TextNeed(cols_[i]), kNarrowMin, colW_[i]));
    }
    // Narrows each column in proportion to its width above its floor, by as much of that as the
    // page asks for.
    const auto narrow = [&](const std::function<double(size_t)>& floor) {
        double room = 0;
        for (size_t j = 0; j < give.size(); ++j) room += colW_[give[j]] - floor(j);
        if (total <= pageW || room <= 0) return;
        const double k = std::min(1.0, (total - pageW) / room);
        for (size_t j = 0; j < give.size(); ++j) {
            const double less = (colW_[give[j]] - floor(j)) * k;
            colW_[give[j]] -= less;
            total -= less;
        }
    };
    // First the room the texts leave: no text is cut while another column has room for it.
    narrow([&need](size_t j) { return need[j]; });
    // Then, where that is not enough, the texts give way together.
    narrow([](size_t) { return kNarrowMin; });
    return total;
}

// ---------------------------------------------------------------------------------------------
// painting

struct GridPrinter::Ctx {
    QPainter* p;
    double k;  // device pixels per point
    int page, pages;
    // The grid lines of the page, drawn at once at the end. A line that continues the one before
    // it (the bottom edges of the cells of a row, the right edges of a column's cells down the
    // page) extends it, so the page holds a few long lines instead of two short ones a cell.
    QList<QLineF> lines;
    qsizetype lastH = -1;
    std::vector<qsizetype> lastV;  // by x index of the band
    // The cell fonts the print has used (GridPrinter::fonts_), by the look's font fields.
    using FontEntry = GridPrinter::FontEntry;
    std::vector<FontEntry>& fonts;
    const FontEntry* current = nullptr;
    QColor pen;
    bool penSet = false;

    void SetPen(const QColor& c) {
        if (penSet && c == pen) return;
        pen = c;
        penSet = true;
        p->setPen(c);
    }
    void HLine(const QPointF& a, const QPointF& b) {
        if (lastH >= 0) {
            QLineF& l = lines[lastH];
            if (l.y1() == a.y() && l.y2() == b.y() && std::abs(l.x2() - a.x()) < 1e-6) {
                l.setP2(b);
                return;
            }
        }
        lastH = lines.size();
        lines << QLineF(a, b);
    }
    void VLine(size_t xi, const QPointF& a, const QPointF& b) {
        if (xi >= lastV.size()) lastV.resize(xi + 1, -1);
        if (lastV[xi] >= 0) {
            QLineF& l = lines[lastV[xi]];
            if (l.x1() == a.x() && l.x2() == b.x() && std::abs(l.y2() - a.y()) < 1e-6) {
                l.setP2(b);
                return;
            }
        }
        lastV[xi] = lines.size();
        lines << QLineF(a, b);
    }
};

// The width of a text in the font. Texts of digits, separators and signs (numbers, row numbers)
// are measured from the widths of their characters where the font sets no two of them closer or
// wider than their own widths, which it tells once: then the sum is what shaping the text gives.
double GridPrinter::FontEntry::Width(const QString& text) const {
    static constexpr char16_t kChars[] = u"0123456789,.-";
    constexpr int kCount = int(std::size(kChars)) - 1;
    static_assert(kCount == int(sizeof(charW) / sizeof(double)));
    auto index = [](char16_t ch) -> int {
        if (ch >= u'0' && ch <= u'9') return ch - u'0';
        return ch == u',' ? 10 : ch == u'.' ? 11 : ch == u'-' ? 12 : -1;
    };
    if (!charsChecked) {
        charsChecked = true;
        for (int i = 0; i < kCount; ++i) charW[i] = metrics.horizontalAdvance(QString(QChar(kChars[i])));
        charsPlain = true;
        for (int i = 0; i < kCount && charsPlain; ++i)
            for (int j = 0; j < kCount && charsPlain; ++j) {
                const QChar pair[2] = {QChar(kChars[i]), QChar(kChars[j])};
                charsPlain = metrics.horizontalAdvance(QString(pair, 2)) == charW[i] + charW[j];
            }
    }
    if (!charsPlain) return metrics.horizontalAdvance(text);
    double w = 0;
    for (const QChar ch : text) {
        const int i = index(ch.unicode());
        if (i < 0) return metrics.horizontalAdvance(text);
        w += charW[i];
    }
    return w;
}

double GridPrinter::FontEntry::StartWidth(const QString& start) const {
    // Bounded: a long list of texts that never repeat does not keep all of them.
    constexpr qsizetype kKept = 4096;
    if (const auto it = startW.constFind(start); it != startW.constEnd()) return *it;
    if (startW.size() >= kKept) startW.clear();
    const double w = metrics.horizontalAdvance(start);
    startW.insert(start, w);
    return w;
}

QFont GridPrinter::CellFont(const CellLook& look) const {
    const QFont base = grid_->CellFont(look);
    double size = base.pointSizeF();
    if (size <= 0) {
        const int dpi = grid_->logicalDpiY() > 0 ? grid_->logicalDpiY() : 96;
        size = base.pixelSize() * 72.0 / dpi;
    }
    QFont f = base;
    f.setPointSizeF(size * scale_);
    return f;
}

namespace {

// One run of a header or footer place, measured on the device.
struct Piece {
    QFont font;
    QString text;
    double w;
    const QFontMetricsF* metrics;  // of the font on the device
};

double PiecesWidth(const std::vector<Piece>& pieces) {
    double w = 0;
    for (const Piece& pc : pieces) w += pc.w;
    return w;
}

// Shortens the place from its end to at most room device pixels: the run that crosses the room
// ends in an ellipsis and the runs after it are dropped. Nothing is left when not even an
// ellipsis fits.
void ElidePieces(std::vector<Piece>& pieces, double room, const QPaintDevice* device) {
    double x = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& pc = pieces[i];
        if (x + pc.w <= room) {
            x += pc.w;
            continue;
        }
        const QFontMetricsF fm(pc.font, const_cast<QPaintDevice*>(device));
        pc.text = fm.elidedText(pc.text, Qt::ElideRight, std::max(0.0, room - x));
        pc.w = fm.horizontalAdvance(pc.text);
        pieces.resize(pc.text.isEmpty() ? i : i + 1);
        return;
    }
}

}  // namespace

void GridPrinter::PaintLines(Ctx& c, const std::vector<PrintLine>& lines, double top, int page) const {
    QPainter* p = c.p;
    const double width = (paperW_ - mLeft_ - mRight_) * c.k;
    const double gap = kPlaceGap * c.k;
    double y = top;
    // The runs' fonts and the widths of their fixed texts are measured on the first page painted
    // on the device and serve the pages after it.
    std::vector<RunEntry>& runs = &lines == &header_ ? headerRuns_ : footerRuns_;
    if (runs.empty()) {
        for (const PrintLine& line : lines)
            for (const auto& place : line.place)
                for (const PrintRun& r : place) {
                    const QFont font = MakeFont(r.font);
                    const QFontMetricsF fm(font, p->device());
                    runs.push_back({font, fm, r.kind == PrintRun::Text ? fm.horizontalAdvance(r.text) : 0});
                }
    }
    size_t next = 0;
    for (const PrintLine& line : lines) {
        const double h = line.size * kLineFactor * c.k;
        const double baseline = y + h * 0.8;
        std::vector<Piece> places[3];
        for (int place = 0; place < 3; ++place) {
            for (const PrintRun& r : line.place[place]) {
                const RunEntry& run = runs[next++];
                Piece pc{run.font, QString(), run.width, &run.metrics};
                switch (r.kind) {
                case PrintRun::Text:
                    pc.text = r.text;
                    break;
                case PrintRun::PageNumber:
                    pc.text = QString::number(page);
                    break;
                case PrintRun::PageCount:
                    pc.text = QString::number(c.pages);
                    break;
                }
                if (r.kind != PrintRun::Text) pc.w = run.metrics.horizontalAdvance(pc.text);
                places[place].push_back(std::move(pc));
            }
        }
        // The three places share the line: none leaves the paper or covers another. The left
        // place keeps its start at the left edge, the right place its end at the right edge (it
        // gives way to the left one), and the centre place stands centred where the others
        // leave room, else moves into the room between them, else is shortened from its end.
        ElidePieces(places[0], width, p->device());
        const double leftEnd = PiecesWidth(places[0]);
        const double rightFrom = places[0].empty() ? 0 : leftEnd + gap;
        ElidePieces(places[2], width - rightFrom, p->device());
        const double rightStart = width - PiecesWidth(places[2]);
        const double free1 = places[0].empty() ? 0 : leftEnd + gap;
        const double free2 = places[2].empty() ? width : rightStart - gap;
        ElidePieces(places[1], std::max(0.0, free2 - free1), p->device());
        const double centreW = PiecesWidth(places[1]);
        const double centreX = std::clamp((width - centreW) / 2, free1, std::max(free1, free2 - centreW));
        const double xs[3] = {0, centreX, rightStart};
        for (int place = 0; place < 3; ++place) {
            double x = xs[place];
            for (const Piece& pc : places[place]) {
                p->setFont(pc.font);
                c.SetPen(Qt::black);
                DrawTextKeepingBlanks(p, *pc.metrics, QPointF(x, baseline), pc.text);
                x += pc.w;
            }
        }
        y += h;
    }
    c.current = nullptr;
}

void GridPrinter::PaintCell(Ctx& c, const QRectF& r, const CellLook& look, bool heading, bool fill) const {
    QPainter* p = c.p;
    if (fill && heading) {
        if (QColor bg; HeadingBack(look, &bg)) p->fillRect(r, bg);
    } else if (fill && s_.colour && look.hasBackColor && look.backColor != 0xFFFFFF) {
        p->fillRect(r, ToQColor(look.backColor));
    }
    QString text = look.display;
    if (look.cellType == kCellTypeCheckBox) {
        const double side = std::min(r.height(), r.width()) * 0.55;
        const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        c.SetPen(Qt::black);
        p->drawRect(box);
        if (look.checked) {
            p->drawLine(QPointF(box.left() + side * 0.2, box.top() + side * 0.5),
                        QPointF(box.left() + side * 0.45, box.bottom() - side * 0.2));
            p->drawLine(QPointF(box.left() + side * 0.45, box.bottom() - side * 0.2),
                        QPointF(box.right() - side * 0.15, box.top() + side * 0.2));
        }
        return;
    }
    // A button is a control of the screen: its caption is not printed.
    if (text.isEmpty() || (look.cellType == kCellTypeButton && !heading)) return;

    // The font: looked up among the fonts this page has used, by the look's font fields (the
    // grid's font stands behind an empty name and a size of 0).
    const Ctx::FontEntry* fe = nullptr;
    for (const Ctx::FontEntry& e : c.fonts) {
        if (e.size == look.fontSize && e.bold == look.bold && e.italic == look.italic && e.underline == look.underline &&
            e.strike == look.strike && e.name == look.fontName) {
            fe = &e;
            break;
        }
    }
    if (!fe) {
        const QFont f = CellFont(look);
        const QFontMetricsF fm(f, p->device());
        c.fonts.push_back({look.fontName, look.fontSize, look.bold, look.italic, look.underline, look.strike, f, fm,
                           fm.maxWidth(), fm.ascent(), fm.descent()});
        fe = &c.fonts.back();
        c.current = nullptr;
    }
    if (fe != c.current) {
        p->setFont(fe->font);
        c.current = fe;
    }
    QColor fg = ToQColor(look.foreColor);
    if (!s_.colour) fg = Qt::black;
    c.SetPen(fg);

    const double pad = kPad * c.k * scale_;
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    const int h = look.hAlign;
    // Left-aligned text needs its width only to know whether it fits; no character is wider
    // than the font's widest, so a short text is known to fit without measuring it.
    double w = h == kHAlignLeft && text.size() * fe->maxAdvance <= inner.width() ? 0 : fe->Width(text);
    if (w > inner.width()) {
        // Text wider than its cell prints as the grid shows it: a text ends in an ellipsis after
        // the whole characters that fit, a number that does not fit whole prints as # marks.
        // A number may use half the padding on its left, so that the small differences between
        // the screen's text widths and the printer's never turn a number the grid shows into marks.
        if (look.cellType == kCellTypeNumber) {
            if (w > inner.width() + pad) {
                const double hash = std::max(1.0, fe->metrics.horizontalAdvance(QLatin1Char('#')));
                text = QString(std::max(1, int(inner.width() / hash)), QLatin1Char('#'));
                w = fe->metrics.horizontalAdvance(text);
            }
        } else {
            text = fe->metrics.elidedText(text, Qt::ElideRight, inner.width());
            if (text.isEmpty()) return;
            w = fe->metrics.horizontalAdvance(text);
        }
    }
    double x = h == kHAlignRight ? inner.right() - w : h == kHAlignCenter ? inner.center().x() - w / 2 : inner.left();
    const double asc = fe->ascent, desc = fe->descent;
    double y;
    if (look.vAlign == kVAlignTop) {
        y = r.top() + pad + asc;
    } else if (look.vAlign == kVAlignBottom) {
        y = r.bottom() - pad - desc;
    } else {
        y = r.top() + (r.height() - asc - desc) / 2 + asc;
    }
    DrawTextKeepingBlanks(p, fe->metrics, QPointF(x, y), text,
                          [fe](const QString& start) { return fe->StartWidth(start); });
}

namespace {

// Fills rectangles of one colour that continue one another, across (the same top and bottom) or
// down (the same left and right), as one rectangle: the headings of a page and the row headings
// down it take a few fills instead of one a cell.
class FillRuns {
  public:
    explicit FillRuns(QPainter* p) : p_(p) {}
    ~FillRuns() { Flush(); }
    FillRuns(const FillRuns&) = delete;
    FillRuns& operator=(const FillRuns&) = delete;
    void Add(const QRectF& r, const QColor& colour) {
        if (open_ && colour == colour_) {
            if (r.top() == run_.top() && r.bottom() == run_.bottom() && std::abs(r.left() - run_.right()) < 1e-6) {
                run_.setRight(r.right());
                return;
            }
            if (r.left() == run_.left() && r.right() == run_.right() && std::abs(r.top() - run_.bottom()) < 1e-6) {
                run_.setBottom(r.bottom());
                return;
            }
        }
        Flush();
        run_ = r;
        colour_ = colour;
        open_ = true;
    }
    void Flush() {
        if (open_) p_->fillRect(run_, colour_);
        open_ = false;
    }

  private:
    QPainter* p_;
    QRectF run_;
    QColor colour_;
    bool open_ = false;
};

}  // namespace

bool GridPrinter::HeadingBack(const CellLook& look, QColor* colour) const {
    if (!s_.shadows) return false;
    const QColor bg = ToQColor(look.hasBackColor ? look.backColor : grid_->ShadowColor());
    *colour = s_.colour ? bg : Gray(bg);
    return true;
}

// x positions of the row header and the band's columns, and the band's right edge, at scale k.
std::vector<double> GridPrinter::BandXs(int band, double k) const {
    const auto [b1, b2] = bands_[size_t(band)];
    std::vector<double> xs;
    double x = 0;
    xs.push_back(x);
    x += rowHdrW_ * k;
    for (int i = b1; i <= b2; ++i) {
        xs.push_back(x);
        x += colW_[size_t(i)] * k;
    }
    xs.push_back(x);
    return xs;
}

void GridPrinter::PaintHeadings(Ctx& c, int band, double top) const {
    if (headRows_.empty()) return;
    const auto [b1, b2] = bands_[size_t(band)];
    const double k = c.k * scale_;
    const std::vector<double> xs = BandXs(band, k);
    std::vector<double> ys(headRows_.size() + 1, top);
    for (size_t h = 0; h < headRows_.size(); ++h) ys[h + 1] = ys[h] + headH_[h] * k;
    auto hIndex = [&](int addr) { return addr == 0 ? 0 : addr - kHeaderRow; };
    // The heading cells' backgrounds are filled first, runs of one colour at once, then their
    // texts (each text stays inside its own cell).
    struct Job {
        QRectF r;
        CellLook look;
    };
    std::vector<Job> jobs;
    FillRuns fills(c.p);
    auto add = [&](const QRectF& r, CellLook&& look) {
        if (QColor bg; HeadingBack(look, &bg)) fills.Add(r, bg);
        jobs.push_back({r, std::move(look)});
    };
    // The corner above the row headings.
    if (rowHdrW_ > 0) {
        const QRectF r(xs[0], ys[0], xs[1] - xs[0], ys.back() - ys[0]);
        CellLook look = model_->Look(0, 0);
        look.display = model_->Text(0, 0);
        add(r, std::move(look));
        if (s_.gridLines) {
            c.VLine(1, r.topRight(), r.bottomRight());
            c.HLine(r.bottomLeft(), r.bottomRight());
        }
    }
    for (size_t h = 0; h < headRows_.size(); ++h) {
        const int addr = headRows_[h];
        for (int i = b1; i <= b2; ++i) {
            const int col = cols_[size_t(i)];
            int ac, ar, nc, nr;
            int cellCol = col, cellRow = addr;
            size_t xi1 = size_t(i - b1) + 1, xi2 = xi1 + 1;
            size_t yi1 = h, yi2 = h + 1;
            if (model_->SpanAt(col, addr, &ac, &ar, &nc, &nr) && (nc > 1 || nr > 1)) {
                // A spanned heading cell prints once, from its first printed column in the band.
                const int ah = hIndex(ar);
                if (int(h) != ah) continue;
                if (i > b1 && cols_[size_t(i - 1)] >= ac) continue;
                int j = i;
                while (j + 1 <= b2 && cols_[size_t(j + 1)] < ac + nc) ++j;
                xi2 = size_t(j - b1) + 2;
                yi2 = std::min(headRows_.size(), size_t(ah + nr));
                cellCol = ac;
                cellRow = ar;
            }
            const QRectF r(xs[xi1], ys[yi1], xs[xi2] - xs[xi1], ys[yi2] - ys[yi1]);
            CellLook look = model_->Look(cellCol, cellRow);
            if (look.display.isEmpty() && cellRow == 0) look.display = ColumnLetters(cellCol);
            add(r, std::move(look));
            if (s_.gridLines) {
                c.VLine(xi2, r.topRight(), r.bottomRight());
                c.HLine(r.bottomLeft(), r.bottomRight());
            }
        }
    }
    fills.Flush();
    for (const Job& j : jobs) PaintCell(c, j.r, j.look, true, false);
}

void GridPrinter::PaintRows(Ctx& c, int band, int rowPage, double top) const {
    const auto [b1, b2] = bands_[size_t(band)];
    const auto [r1, r2] = rowPages_[size_t(rowPage)];
    if (r2 < r1) return;
    const double k = c.k * scale_;
    const std::vector<double> xs = BandXs(band, k);
    const size_t n = size_t(r2 - r1 + 1);
    std::vector<double> ys(n + 1, top);
    for (size_t i = 0; i < n; ++i) ys[i + 1] = ys[i] + rowH_[size_t(r1) + i] * k;
    const int firstRow = rows_[size_t(r1)], lastRow = rows_[size_t(r2)];
    // The index on this page of a grid row at or after firstRow (rows are in ascending order).
    auto indexOf = [&](int row) -> size_t {
        auto it = std::lower_bound(rows_.begin() + r1, rows_.begin() + r2 + 1, row);
        return size_t(it - (rows_.begin() + r1));
    };
    const bool lines = s_.gridLines;
    // The cells of a row: their backgrounds are filled first, runs of one colour at once, then
    // their texts (each text stays inside its own cell).
    struct Job {
        QRectF r;
        CellLook look;
    };
    std::vector<Job> jobs;
    jobs.reserve(size_t(b2 - b1 + 1));
    auto paintJobs = [&] {
        if (s_.colour) {
            QRectF run;
            int colour = -1;
            for (const Job& j : jobs) {
                const int bg = j.look.hasBackColor ? j.look.backColor : 0xFFFFFF;
                if (bg == colour && j.r.top() == run.top() && j.r.bottom() == run.bottom() &&
                    std::abs(j.r.left() - run.right()) < 1e-6) {
                    run.setRight(j.r.right());
                    continue;
                }
                if (colour >= 0 && colour != 0xFFFFFF) c.p->fillRect(run, ToQColor(colour));
                run = j.r;
                colour = bg;
            }
            if (colour >= 0 && colour != 0xFFFFFF) c.p->fillRect(run, ToQColor(colour));
        }
        for (const Job& j : jobs) PaintCell(c, j.r, j.look, false, false);
        jobs.clear();
    };

    // The row headings' backgrounds are filled down the page first, runs of one colour at once.
    std::vector<CellLook> heads;
    if (rowHdrW_ > 0) {
        heads.reserve(n);
        FillRuns fills(c.p);
        for (size_t i = 0; i < n; ++i) {
            const int row = rows_[size_t(r1) + i];
            heads.push_back(model_->Look(0, row));
            if (heads.back().display.isEmpty()) heads.back().display = QString::number(row);
            if (QColor bg; HeadingBack(heads.back(), &bg))
                fills.Add(QRectF(xs[0], ys[i], xs[1] - xs[0], ys[i + 1] - ys[i]), bg);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const int row = rows_[size_t(r1) + i];
        if (rowHdrW_ > 0) {
            const QRectF r(xs[0], ys[i], xs[1] - xs[0], ys[i + 1] - ys[i]);
            PaintCell(c, r, heads[i], true, false);
            if (lines) {
                c.VLine(1, r.topRight(), r.bottomRight());
                c.HLine(r.bottomLeft(), r.bottomRight());
            }
        }
        for (int ci = b1; ci <= b2; ++ci) {
            const int col = cols_[size_t(ci)];
            const size_t xi = size_t(ci - b1) + 1;
            QRectF r(xs[xi], ys[i], xs[xi + 1] - xs[xi], ys[i + 1] - ys[i]);
            int lookCol = col, lookRow = row;
            bool joinsBelow = false, joinsRight = false;
            int first = row, last = row;
            model_->MergeRun(col, row, &first, &last);
            int ac, ar, nc, nr;
            if (first != last) {
                // A merged run prints once per page: from its first row on this page.
                const int from = std::max(first, firstRow);
                const int to = std::min(last, lastRow);
                joinsBelow = row < to;
                if (row == from) {
                    const size_t endIdx = std::min(indexOf(to), n - 1);
                    r.setBottom(ys[endIdx + 1]);
                    lookRow = first;
                } else {
                    if (lines) {
                        c.VLine(xi + 1, r.topRight(), r.bottomRight());
                        if (!joinsBelow) c.HLine(r.bottomLeft(), r.bottomRight());
                    }
                    continue;
                }
            } else if (model_->SpanAt(col, row, &ac, &ar, &nc, &nr) && (nc > 1 || nr > 1)) {
                const int lastSpanRow = ar + nr - 1, lastSpanCol = ac + nc - 1;
                joinsBelow = row < std::min(lastSpanRow, lastRow);
                joinsRight = ci < b2 && cols_[size_t(ci + 1)] <= lastSpanCol;
                const bool firstOnPage = i == 0 || rows_[size_t(r1) + i - 1] < ar;
                const bool firstInBand = ci == b1 || cols_[size_t(ci - 1)] < ac;
                if (firstOnPage && firstInBand) {
                    size_t endIdx = std::min(indexOf(std::min(lastSpanRow, lastRow) + 1), n) - 1;
                    int cj = ci;
                    while (cj + 1 <= b2 && cols_[size_t(cj + 1)] <= lastSpanCol) ++cj;
                    r = QRectF(xs[xi], ys[i], xs[size_t(cj - b1) + 2] - xs[xi], ys[endIdx + 1] - ys[i]);
                    lookCol = ac;
                    lookRow = ar;
                    jobs.push_back({r, model_->Look(lookCol, lookRow)});
                }
                if (lines) {
                    const QRectF own(xs[xi], ys[i], xs[xi + 1] - xs[xi], ys[i + 1] - ys[i]);
                    if (!joinsRight) c.VLine(xi + 1, own.topRight(), own.bottomRight());
                    if (!joinsBelow) c.HLine(own.bottomLeft(), own.bottomRight());
                }
                continue;
            }
            jobs.push_back({r, model_->Look(lookCol, lookRow)});
            if (lines) {
                const QRectF own(xs[xi], ys[i], xs[xi + 1] - xs[xi], ys[i + 1] - ys[i]);
                if (!joinsRight) c.VLine(xi + 1, own.topRight(), own.bottomRight());
                if (!joinsBelow) c.HLine(own.bottomLeft(), own.bottomRight());
            }
        }
        paintJobs();
    }
}

void GridPrinter::PaintPage(QPainter* p, int page) const {
    const int pages = PageCount();
    if (page < 1 || page > pages) return;
    // The fonts measured for one device serve every page painted on it.
    const int dpi = p->device()->logicalDpiY();
    if (fontsDevice_ != p->device() || fontsDpi_ != dpi) {
        fonts_.clear();
        fonts_.reserve(16);  // entries are pointed to while a page paints
        headerRuns_.clear();
        footerRuns_.clear();
        fontsDevice_ = p->device();
        fontsDpi_ = dpi;
    }
    Ctx c{p, dpi / 72.0, page, pages, {}, -1, {}, fonts_, nullptr, QColor(), false};
    const int band = (page - 1) / int(rowPages_.size());
    const int rowPage = (page - 1) % int(rowPages_.size());
    const double printableH = (paperH_ - mTop_ - mBottom_) * c.k;

    p->save();
    // Margins that leave too little room cut the page off rather than let it run over them.
    p->setClipRect(QRectF(0, 0, (paperW_ - mLeft_ - mRight_) * c.k, printableH), Qt::IntersectClip);
    PaintLines(c, header_, 0, page);
    const double gridTop = header_.empty() ? 0 : (headerH_ + kGap) * c.k;
    const auto [b1, b2] = bands_[size_t(band)];
    double gridW = rowHdrW_;
    for (int i = b1; i <= b2; ++i) gridW += colW_[size_t(i)];
    gridW *= c.k * scale_;
    PaintHeadings(c, band, gridTop);
    const double rowsTop = gridTop + headTotal_ * c.k * scale_;
    PaintRows(c, band, rowPage, rowsTop);
    double gridBottom = rowsTop;
    const auto [r1, r2] = rowPages_[size_t(rowPage)];
    for (int i = r1; i <= r2; ++i) gridBottom += rowH_[size_t(i)] * c.k * scale_;
    if (!c.lines.isEmpty()) {
        QPen pen(ToQColor(s_.gridColour));
        pen.setWidthF(0.5 * c.k);
        p->setPen(pen);
        p->drawLines(c.lines);
        c.penSet = false;
    }
    if (s_.border && gridBottom > gridTop && gridW > 0) {
        QPen pen(Qt::black);
        pen.setWidthF(1.0 * c.k);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(0, gridTop, gridW, gridBottom - gridTop));
        c.penSet = false;
    }
    PaintLines(c, footer_, printableH - footerH_ * c.k, page);
    p->restore();
}

bool GridPrinter::Print(QPagedPaintDevice* device, int first, int last) const {
    device->setPageLayout(PageLayout());
    QPainter p;
    if (!p.begin(device)) return false;
    for (int page = first; page <= last; ++page) {
        if (page > first && !device->newPage()) {
            p.end();
            return false;
        }
        PaintPage(&p, page);
    }
    return p.end();
}

}  // namespace grid
