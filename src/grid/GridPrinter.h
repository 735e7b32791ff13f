#pragma once
// The grid's print engine: the print settings every grid carries (margins, orientation, header
// and footer in the code language of PrintCodes.h, what to print and how) and the painter that
// lays a grid out on pages and draws them onto any paged device (a printer, a PDF file) or into
// the preview's page pictures.
//
// Layout: A4 paper, the margins and orientation of the settings. Each page carries the header at
// the top of the printable area and the footer at its bottom; between them the column headings
// (every heading row, with their spans) when they are printed, and as many rows as fit. Columns
// that do not fit across one page go to further pages; pages run down the rows first, then
// across. Every print covers the grid's whole row and column range (hidden rows and columns are
// left out, and so are rows at the end that hold no value: the entry row under a list, even where
// a column formula or a button shows something in it), or the cell block of the settings for
// print type 1. Cells that merge with their
// neighbours print their text once per run and page, so a run that crosses a page break starts
// again on the new page. With fitting to the page (scaling method 1) the columns are shrunk to
// the page width, in the orientation that needs less shrinking; rows still run on over pages.
// A grid whose settings keep its columns on one page across (fitAcross) is shrunk the same way,
// in the orientation of its settings.
//
// Sizes follow the screen: column widths as the grid shows them (the columns the settings let
// give way narrowed to the page first, or widened into the room the page leaves where they cut a
// text short), row heights in points. A cell prints its text as the
// grid shows it: a text wider than its cell ends in an ellipsis, a number that does not fit
// prints as # marks; a button cell prints no caption.
//
// The three places of a header or footer line never leave the paper or cover one another: the
// centre text moves aside for the left and right texts, and a text longer than its room is cut
// short with an ellipsis at its end. Nothing is drawn outside the printable area: what does not
// fit there (margins that leave too little room) is cut off at the margins.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QString>
#include <vector>

#include "grid/PrintCodes.h"

class QPainter;
class QPagedPaintDevice;

namespace grid {

class SpreadGrid;
class SheetModel;
struct CellLook;

enum PrintTypeCode : int { kPrintAll = 0, kPrintCellRange = 1, kPrintCurrentPage = 2, kPrintPageRange = 3 };
enum PrintOrientationCode : int { kPrintPortrait = 1, kPrintLandscape = 2 };

// The print settings of one grid; every grid has its own set, changed in place by the print
// service and the print windows.
struct GridPrintSettings {
    // Margins in twips (1440 per inch).
    double marginTop = 720, marginBottom = 720, marginLeft = 360, marginRight = 360;
    int orientation = kPrintPortrait;
    QString header, footer;
    int printType = kPrintAll;
    // The cell block of print type 1 (columns and rows, inclusive).
    int blockCol = 1, blockRow = 1, blockCol2 = 1, blockRow2 = 1;
    // The pages of print type 3.
    int pageStart = 1, pageEnd = 1;
    // The page print type 2 prints: the page the preview shows.
    int currentPage = 1;
    bool colHeaders = true, rowHeaders = true, gridLines = true, border = true, colour = true, shadows = true;
    bool useDataMax = false;  // kept off: prints cover the whole range
    int scalingMethod = 0;    // 0 none, 1 fit to the page
    // Columns that give way when the printed columns are wider than the page, until the columns
    // fit across one page: first each gives up the room its texts do not use, in proportion to
    // it; where that is not enough, they narrow together in proportion to their widths (half an
    // inch at least), and their texts then end in an ellipsis. Where the printed columns are
    // narrower than the page, those of them that cut a text short take the room left, up to what
    // their texts need. Other columns keep their widths.
    std::vector<int> narrowCols;
    // Keeps the printed columns on one page across: where they are wider than the page, the
    // headings and rows print smaller, to the page's width in the orientation and margins of the
    // settings, so that every text prints whole as the grid shows it; rows run on over pages.
    bool fitAcross = false;
    int gridColour = 192 + 256 * 192 + 65536 * 192;
};

// The print settings of a grid (created with the defaults on first use; they live as long as the
// grid).
GridPrintSettings& PrintSettings(SpreadGrid* grid);

// The width in points a column of this width (in the grid's width units) takes on paper.
double PrintedWidth(const SpreadGrid* grid, double colWidth);

// The printable width (points) of the A4 page of a print set-up section: the stored orientation
// and left and right margins, else the ones given (orientation 1 portrait, 2 landscape; inches).
double StoredPrintableWidth(const QString& section, int orientation, double leftInch, double rightInch);
// The width (points) of a text printed in a font, as a printer or a PDF file draws it.
double PrintTextWidth(const PrintFont& font, const QString& text);

// Makes the fonts the program's prints name ("굴림체", "굴림") print in a Nanum font.
void SetupPrintFonts();

class GridPrinter {
  public:
    // Lays the grid out with its current print settings.
    explicit GridPrinter(SpreadGrid* grid);
    ~GridPrinter();
    GridPrinter(const GridPrinter&) = delete;
    GridPrinter& operator=(const GridPrinter&) = delete;

    int PageCount() const;
    // The grid row each printed page after the first starts with, in page order of the rows.
    std::vector<int> PageBreakRows() const;
    // Paper, orientation and margins (points) of the print.
    QPageLayout PageLayout() const;
    // The least width and height (points, at the print's own sizes) a page must leave to print
    // on: the row headings and the widest printed column (a column that gives way at its least),
    // and the header, the footer, the column headings and the highest row. Margins that leave
    // less are refused by the page set-up.
    QSizeF LeastPrintableSize() const { return least_; }
    int Orientation() const { return orientation_; }
    double Scale() const { return scale_; }
    // The pages a print job covers under the settings' print type; first > last when none.
    void JobPages(int* first, int* last) const;

    // Paints page (1-based) with the painter's origin at the top left of the printable area,
    // sized by the painter's device resolution.
    void PaintPage(QPainter* p, int page) const;
    // Prints the pages first..last onto the device, one device page each. False when the device
    // cannot be painted on.
    bool Print(QPagedPaintDevice* device, int first, int last) const;

  private:
    struct Ctx;
    // A cell font as the print uses it, by the look's font fields, measured on the device.
    struct FontEntry {
        QString name;
        double size;
        bool bold, italic, underline, strike;
        QFont font;
        QFontMetricsF metrics;
        double maxAdvance, ascent, descent;
        // The widths of digits, separators and signs, and whether a text of them measures as
        // their sum; worked out when the font first measures a text.
        mutable bool charsChecked = false, charsPlain = false;
        mutable double charW[13] = {};
        // The widths of the starts of texts before their blanks, as the words of a text are
        // placed (the texts of a list repeat, so most starts are measured once).
        mutable QHash<QString, double> startW = {};
        double Width(const QString& text) const;
        double StartWidth(const QString& start) const;
    };
    // A run of a header or footer line, in its font measured on the device; the width of a
    // fixed text (page numbers are measured on each page).
    struct RunEntry {
        QFont font;
        QFontMetricsF metrics;
        double width;
    };
    void Layout();
    void PaintLines(Ctx& c, const std::vector<PrintLine>& lines, double top, int page) const;
    std::vector<double> BandXs(int band, double k) const;
    void PaintHeadings(Ctx& c, int band, double top) const;
    void PaintRows(Ctx& c, int band, int rowPage, double top) const;
    // Paints a cell: its background (unless fill is false), then its text or check box.
    void PaintCell(Ctx& c, const QRectF& r, const CellLook& look, bool heading, bool fill = true) const;
    // Whether a heading cell's background is filled, and in which colour.
    bool HeadingBack(const CellLook& look, QColor* colour) const;
    // A cell's font at the print's scale.
    QFont CellFont(const CellLook& look) const;
    double ColWidthPt(int col) const;
    // Narrows the columns of the settings' narrowCols so that the printed columns fit in pageW
    // points where they can; returns the printed width then. The room their texts do not use
    // goes first: a text is cut short only where no column that gives way has room left.
    double NarrowToPage(double pageW);
    // The width (points) a column needs to print the texts of its printed rows and its own
    // headings whole; 0 when it has none. whole, when given, gets the least width at which the
    // cells print every text whole (a number needs less padding than a text).
    double TextNeed(int col, double* whole = nullptr) const;
    // Widens the columns of the settings' narrowCols that cut a text short, where the printed
    // columns (total points) leave room on a page pageW points wide: each up to what its texts
    // need, by a share of the room in proportion to what it lacks where the room is less.
    void WidenToPage(double pageW, double total);

    SpreadGrid* grid_;
    const SheetModel* model_;
    GridPrintSettings s_;
    int orientation_ = kPrintPortrait;
    double scale_ = 1;
    QSizeF least_;
    double paperW_ = 0, paperH_ = 0;  // points, in the orientation
    double mLeft_ = 0, mTop_ = 0, mRight_ = 0, mBottom_ = 0;
    std::vector<PrintLine> header_, footer_;
    double headerH_ = 0, footerH_ = 0;
    std::vector<int> cols_;      // printed columns
    std::vector<double> colW_;   // their widths, points (unscaled)
    double rowHdrW_ = 0;         // the row-header column, 0 when not printed
    std::vector<int> headRows_;  // heading rows printed (addresses)
    std::vector<double> headH_;
    double headTotal_ = 0;
    std::vector<int> rows_;      // printed rows
    std::vector<double> rowH_;
    std::vector<std::pair<int, int>> bands_;     // column index ranges of cols_, inclusive
    std::vector<std::pair<int, int>> rowPages_;  // row index ranges of rows_, inclusive (may be empty)
    // The cell fonts measured for the device last painted on (fontsDevice_ at fontsDpi_).
    mutable std::vector<FontEntry> fonts_;
    // The runs of the header's and the footer's lines in order, for the same device.
    mutable std::vector<RunEntry> headerRuns_, footerRuns_;
    mutable const void* fontsDevice_ = nullptr;
    mutable int fontsDpi_ = 0;
};

}  // namespace grid
