#include "reports/ReportWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHash>
#include <QSet>
#include <QHeaderView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include "grid/GridSettingsMenu.h"
#include "grid/OpenCellEdit.h"
#include "grid/SheetModel.h"
#include "grid/SpreadDelegate.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modSpread60.h"
#include "grid/modFormIni.h"
#include "grid/modSpreadPrint.h"
#include "platform/CommandGate.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace reports {

namespace {

shell::SSPanel* NewPanel(QWidget* parent, const QString& name) {
    auto* p = new shell::SSPanel(parent);
    p->setObjectName(name);
    p->setBackColor(shell::kDesignMarkerColor);
    p->setBevelOuter(shell::SSPanel::BevelRaised);
    return p;
}

}  // namespace

ReportWindow::ReportWindow(const QString& name) : QWidget(nullptr, Qt::Window) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(platform::TwipsToPixelsX(kMinWidthTw), platform::TwipsToPixelsY(kMinHeightTw));

    panels_ = new QVBoxLayout(this);
    panels_->setContentsMargins(0, 0, 0, 0);
    panels_->setSpacing(0);

    pnlTop = NewPanel(this, QStringLiteral("pnlTop"));
    filters_ = new QHBoxLayout(pnlTop);
    filters_->setContentsMargins(6, 4, 6, 4);
    filters_->addStretch(1);
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, pnlTop);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        filters_->addWidget(b);
        return b;
    };
    btnQuery = button("btnQuery", QStringLiteral("조회 F5"));
    btnPrint = button("btnPrint", QStringLiteral("인쇄 F7"));
    btnExcel = button("btnExcel", QStringLiteral("엑셀 F8"));
    btnClose = button("btnClose", QStringLiteral("닫기 &C"));
    panels_->addWidget(pnlTop);

    pnlList = new QFrame(this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    auto* listLayout = new QVBoxLayout(pnlList);
    listLayout->setContentsMargins(2, 2, 2, 2);
    spList = new grid::SpreadGrid(pnlList);
    spList->setObjectName(QStringLiteral("spList"));
    listLayout->addWidget(spList);
    panels_->addWidget(pnlList, 1);

    // Each command first ends an open edit of the list; an edit refused stops it.
    const auto query = [this] {
        if (EndListEdit()) QueryReport();
    };
    const auto print = [this] {
        if (printable_ && EndListEdit()) PrintReport();
    };
    const auto exportList = [this] {
        if (printable_ && EndListEdit()) ExportReport();
    };
    connect(btnQuery, &QPushButton::clicked, this, query);
    connect(btnPrint, &QPushButton::clicked, this, print);
    connect(btnExcel, &QPushButton::clicked, this, exportList);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(spList, &grid::SpreadGrid::ColWidthChange, this, [this](int c1, int c2) {
        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) SaveColWidth(c);
    });
    connect(spList, &grid::SpreadGrid::MouseDown, this, [this](int button, int, float, float) {
        if (button == 2) ShowListMenu();
    });

    // Every button, menu entry, key, choice and list of the window ends an open edit of the list
    // first; an edit refused stops the command.
    platform::GuardCommands(this, {[this] { return EndChangedListEdit(); }, {spList->viewport()}});

    // The window sees its function keys before its controls.
    auto key = [this](Qt::Key k, std::function<void()> f) {
        auto* s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    key(Qt::Key_F3, [this] {
        if (QWidget* w = FirstFilter()) w->setFocus(Qt::ShortcutFocusReason);
    });
    key(Qt::Key_F5, query);
    key(Qt::Key_F7, print);
    key(Qt::Key_F8, exportList);
}

ReportWindow::~ReportWindow() = default;

QRect ReportWindowRect(const QSize& design, int listWidth, int leastWidth, int centreWidth, const QRect& available) {
    int w = std::max(design.width(), listWidth), h = design.height();
    if (!available.isEmpty()) {
        w = std::min(w, available.width());
        h = std::min(h, available.height());
    }
    w = std::max(w, leastWidth);
    int x = (centreWidth - w) / 2, y = 0;
    if (!available.isEmpty()) {
        x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - w));
        y = available.top();
    }
    return QRect(x, y, w, h);
}

QWidget* ReportWindow::MainWindow() { return shell::FindForm(QStringLiteral("FrmMain")); }

const QScreen* ReportWindow::Screen() {
    if (QWidget* main = MainWindow())
        if (main->screen()) return main->screen();
    return QGuiApplication::primaryScreen();
}

void ReportWindow::PlaceOnMainWindow(int widthTw, int heightTw) {
    design_ = QSize(platform::TwipsToPixelsX(widthTw), platform::TwipsToPixelsY(heightTw));
    int clientWidth = 0;
    if (QWidget* main = MainWindow()) {
        clientWidth = main->width();
    } else if (const QScreen* s = QGuiApplication::primaryScreen()) {
        clientWidth = s->availableGeometry().width();
    }
    resize(design_);
    move((clientWidth - width()) / 2, 0);
    shell::ApplyFormStyle(this, true);
}

int ReportWindow::ListFitWidth() const {
    int w = 0;
    for (int c = 1; c <= spList->MaxCols(); ++c)
        if (!spList->Model()->ColHidden(c)) w += spList->ColWidthToPixels(spList->ColWidth(c));
    if (!spList->verticalHeader()->isHidden()) w += spList->ColWidthToPixels(spList->ColWidth(0));
    w += 2 * spList->frameWidth() + spList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, spList);
    const QMargins list = pnlList->layout()->contentsMargins(), window = panels_->contentsMargins();
    return w + list.left() + list.right() + 2 * pnlList->frameWidth() + window.left() + window.right();
}

void ReportWindow::FinishLoad() {
    // A panel is a label and would size itself by its (empty) caption: it takes the height its
    // controls need.
    for (shell::SSPanel* p : findChildren<shell::SSPanel*>(Qt::FindDirectChildrenOnly))
        if (p->layout()) p->setMinimumHeight(p->layout()->sizeHint().height());
    if (design_.isValid()) {
        const QScreen* s = Screen();
        QWidget* main = MainWindow();
        // The window's frame is known once it is shown: the order entry window's stands for it.
        const QSize frame = main ? main->frameGeometry().size() - main->size() : QSize(0, 0);
        const QRect available =
            s ? s->availableGeometry().adjusted(0, 0, -frame.width(), -frame.height()) : QRect();
        // The filter panels as wide as their controls ask to be: a panel is a label, whose own
        // size hints know nothing of its controls.
        int least = 0;
        for (shell::SSPanel* p : findChildren<shell::SSPanel*>(Qt::FindDirectChildrenOnly)) {
            if (!p->layout()) continue;
            const QMargins m = p->contentsMargins();
            least = std::max(least, p->layout()->sizeHint().width() + m.left() + m.right());
        }
        const QRect r = ReportWindowRect(design_, ListFitWidth(), least,
                                         main ? main->width() : available.width(), available);
        resize(r.size());
        move(r.topLeft());
    }
    grid::LoadFormIni(this);
    loaded_ = QRect(pos(), size());
}

void ReportWindow::AddFilter(QWidget* w, const QString& caption) {
    const int at = filters_->indexOf(btnQuery) - 1;  // before the stretch
    if (!caption.isEmpty()) {
        auto* l = new QLabel(caption, pnlTop);
        l->setBuddy(w);
        filters_->insertWidget(at, l);
        filters_->insertWidget(at + 1, w);
    } else {
        filters_->insertWidget(at, w);
    }
}

void ReportWindow::TakeFromTop(QWidget* w) { filters_->removeWidget(w); }

shell::SSPanel* ReportWindow::AddTopPanel(const QString& name) {
    auto* p = NewPanel(this, name);
    panels_->insertWidget(panels_->indexOf(pnlList), p);
    return p;
}

void ReportWindow::SetPrintable(bool on) {
    printable_ = on;
    btnPrint->setVisible(on);
    btnExcel->setVisible(on);
}

void ReportWindow::ExportReport() { grid::ExportToExcelFile(spList, QStringLiteral("Sheet1"), withheld_); }

void ReportWindow::Withhold(const QList<int>& cols) {
    for (int c : cols) {
        grid::SetColHidden(spList, c, true);
        if (!withheld_.contains(c)) withheld_ << c;
    }
}

bool ReportWindow::EndListEdit() {
    editRefused_ = false;
    if (spList->IsEditing()) spList->EndEdit();
    // The ended edit's handling (and one that an earlier move of the user left waiting) runs now.
    spList->FlushEvents();
    return !editRefused_;
}

bool ReportWindow::EndChangedListEdit() {
    if (grid::CellEditChanged(spList)) return EndListEdit();
    // An edit ended as the focus left the list, its handling still waiting, runs now.
    editRefused_ = false;
    spList->FlushEvents();
    return !editRefused_;
}

namespace {

// Rows measured at each end of a list when it fits its columns.
constexpr int kFitRows = 1000;

// A number's shape in a list: its styles, its sign and its count of whole digits.
struct NumberShape {
    uint32_t cellStyle, rowStyle;
    uint8_t flags;
    bool negative;
    int digits;
    static NumberShape Of(const grid::SheetModel::CellSource& s) {
        const double a = std::fabs(s.num);
        int digits = 1;
        for (double p = 10; a >= p && digits < 400; p *= 10) ++digits;
        return {s.cellStyle, s.rowStyle, s.flags, s.num < 0, digits};
    }
    // Whether the number may show with other whole digits or another sign than it has: rounded
    // to the decimals its cell shows, a number within half of the next power of ten gains a digit
    // (9.6 at no decimals shows "10", 999,999.5 shows "1,000,000") and a negative one within half
    // of zero may lose its sign (-0.4 shows "0"). Such a number belongs to no shape. The margin
    // covers the rounding of the shown text, which rounds the number's 15 significant digits.
    static bool MayRoundAcross(const grid::SheetModel::CellSource& s) {
        const double a = std::fabs(s.num);
        double p = 10;
        while (a >= p && p < 1e300) p *= 10;
        const double margin = 1e-13 * p;
        return a + 0.5 + margin >= p || (s.num < 0 && a <= 0.5 + margin);
    }
    bool operator==(const NumberShape& o) const {
        return cellStyle == o.cellStyle && rowStyle == o.rowStyle && flags == o.flags && negative == o.negative &&
               digits == o.digits;
    }
};
size_t qHash(const NumberShape& s, size_t seed = 0) {
    return qHashMulti(seed, s.cellStyle, s.rowStyle, s.flags, s.negative, s.digits);
}

// A cell font's metrics and the widths of the characters measured with it so far.
struct FontWidths {
    explicit FontWidths(const QFont& f) : font(f), fm(f) {
        for (char16_t d = u'0'; d <= u'9'; ++d)
            if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(QChar(widestDigit))) widestDigit = d;
    }
    // The text with each digit made the widest digit of the font.
    QString WidestDigits(QString text) const {
        for (QChar& ch : text)
            if (ch >= u'0' && ch <= u'9') ch = QChar(widestDigit);
        return text;
    }
    // The sum of the text's character widths.
    int Estimate(const QString& text) const {
        int sum = 0;
        for (const QChar ch : text) sum += Width(ch.unicode());
        return sum;
    }
    // A character's width, measured at its first use: the widths are kept in pages of 256
    // characters, made as a text first needs one (a look-up per character of every text taken).
    int Width(char16_t ch) const {
        std::unique_ptr<int[]>& page = pages[ch >> 8];
        if (!page) {
            page = std::make_unique<int[]>(256);
            std::fill_n(page.get(), 256, -1);
        }
        int& w = page[ch & 0xFF];
        if (w < 0) w = fm.horizontalAdvance(QChar(ch));
        return w;
    }
    QFont font;
    QFontMetrics fm;
    char16_t widestDigit = u'0';
    mutable std::unique_ptr<int[]> pages[256];
};

// The fonts of one fit: a list shows few (the plain and the bold of its totals), and making
// metrics costs more than measuring with them.
class FontWidthsCache {
  public:
    // The font of a cell's look: made once for each set of font settings, found again by comparing
    // the settings (a list has one or two, and a key made of them cost more than the rest of a cell).
    const FontWidths& For(const grid::CellLook& look, const grid::SpreadGrid* list) {
        for (const Entry& e : fonts_)
            if (e.name == look.fontName && e.size == look.fontSize && e.bold == look.bold &&
                e.italic == look.italic && e.underline == look.underline && e.strike == look.strike)
                return *e.widths;
        fonts_.push_back({look.fontName, look.fontSize, look.bold, look.italic, look.underline, look.strike,
                          std::make_unique<FontWidths>(list->CellFont(look))});
        return *fonts_.back().widths;
    }

  private:
    struct Entry {
        QString name;
        double size;
        bool bold, italic, underline, strike;
        std::unique_ptr<FontWidths> widths;
    };
    std::vector<Entry> fonts_;
};

}  // namespace

void FitColumnsToContent(grid::SpreadGrid* list, int room) {
    grid::SheetModel* m = list->Model();
    const int rows = m->MaxRows();
    const QFontMetrics headFm(list->horizontalHeader()->font());
    FontWidthsCache fonts;
    for (int c = 1; c <= list->MaxCols(); ++c) {
        if (m->ColHidden(c) || list->ColWidth(c) <= 0) continue;
        const int has = list->ColWidthToPixels(list->ColWidth(c));
        // A column as wide as the list shows at once cannot grow.
        if (has >= room) continue;
        int need = 0;
        int ac, ar, nc, nr;
        if (!(m->SpanAt(c, 0, &ac, &ar, &nc, &nr) && nc > 1))
            need = headFm.horizontalAdvance(m->headerData(c - 1, Qt::Horizontal, Qt::DisplayRole).toString()) + 4;
        // The texts of the column with the font each shows in. Cells that look alike are taken
        // once: cells of equal value and styles (lists repeat their dates, names and codes), and
        // the numbers of a number column that have one shape (styles, sign and count of whole
        // digits), which show as many characters in the same places: such a group is taken as its
        // first number with every digit made the font's widest, as wide as any of them can be. A
        // number whose shown text may round to more digits or drop its sign is taken as it shows.
        // Measuring a whole text costs far more than adding up the widths of its characters,
        // which are looked up once a fit: that sum is the text's width but for kerning, which
        // takes at most a little off it or adds a little. The texts are measured exactly from the
        // widest sum down, while a text's sum may still need more than the column does.
        struct Text {
            int estimate;
            QString display;
            const FontWidths* fw;
        };
        QSet<grid::SheetModel::CellSource> seen;
        QHash<NumberShape, bool> shapes;  // a shape's group, and whether it is taken whole
        std::vector<Text> texts;
        // The source of the cell above that was taken or passed over as alike (lists repeat a
        // value down their rows): an equal one is passed over without a look-up.
        grid::SheetModel::CellSource above;
        const bool hidden = m->HiddenRowCount() > 0;
        for (int r = 1; r <= rows; ++r) {
            // A long list is measured at its head and its tail (the totals), as many rows as a
            // person scrolls through, so that fitting never costs a large report seconds.
            if (rows > 2 * kFitRows && r == kFitRows + 1) r = rows - kFitRows + 1;
            if (hidden && m->RowHidden(r)) continue;
            if (m->SpanAt(c, r, &ac, &ar, &nc, &nr) && (nc > 1 || nr > 1)) continue;
            const grid::SheetModel::CellSource src = m->Source(c, r);
            if (src.kind == 0) continue;
            if (src == above) continue;
            above = src;
            NumberShape shape{};
            // A number that may show as another shape than its own is taken as it shows, alone.
            const bool shaped = src.IsNumber() && !NumberShape::MayRoundAcross(src);
            if (shaped) {
                shape = NumberShape::Of(src);
                if (auto it = shapes.constFind(shape); it != shapes.constEnd() && *it) continue;
            }
            const qsizetype known = seen.size();
            seen.insert(src);
            if (seen.size() == known) continue;
            const grid::CellLook look = m->Look(c, r);
            bool widest = false;  // a number of a shape taken whole
            if (shaped) {
                auto it = shapes.constFind(shape);
                if (it == shapes.constEnd()) it = shapes.insert(shape, look.cellType == grid::kCellTypeNumber);
                widest = *it;
            }
            if (look.display.isEmpty() || look.cellType == grid::kCellTypeCheckBox) continue;
            const FontWidths& fw = fonts.For(look, list);
            const QString shown = widest ? fw.WidestDigits(look.display) : look.display;
            texts.push_back({fw.Estimate(shown), shown, &fw});
        }
        std::sort(texts.begin(), texts.end(), [](const Text& a, const Text& b) { return a.estimate > b.estimate; });
        const int margins = 2 * grid::kCellTextMargin + 1;
        // Equal texts in one font (cells of one value in rows of different styles, such as the
        // dates of the subtotal rows) are measured once: the list keeps the widths it has measured,
        // for its next fit and its paint.
        for (const Text& t : texts) {
            if (need >= room || t.estimate + t.estimate / 8 + 2 + margins <= need) break;
            need = std::max(need, list->TextAdvance(t.fw->font, t.display) + margins);
        }
        need = std::min(need, room);
        if (need <= has) continue;
        double w = list->PixelsToColWidth(need);
        while (list->ColWidthToPixels(w) < need) w += 0.01;
        list->SetColWidth(c, w);
    }
}

void ReportWindow::FitListColumns() {
    grid::SheetModel* m = spList->Model();
    // The most a column may take: the width the list shows its columns in.
    int room = spList->viewport()->width();
    if (!spList->isVisible()) {
        // Not laid out yet: the window's width less what surrounds the columns.
        int chrome = ListFitWidth();
        for (int c = 1; c <= spList->MaxCols(); ++c)
            if (!m->ColHidden(c)) chrome -= spList->ColWidthToPixels(spList->ColWidth(c));
        room = width() - chrome;
    }
    FitColumnsToContent(spList, room);
}

void ReportWindow::SaveColWidth(int col) { grid::SaveColWidthIni(this, spList, col); }

void ReportWindow::ShowListMenu() { grid::ShowSpreadMenu(this, spList, false, QString(), false, true); }

// The session's print service; a window opened without the order window (no session service
// installed) keeps one of its own.
grid::cFpPreview* ReportWindow::Preview() {
    if (grid::cFpPreview* p = grid::SessionPreview()) return p;
    if (!preview_) {
        preview_ = std::make_unique<grid::cFpPreview>();
        preview_->SetAppName(platform::gsAppTitle);
    }
    return preview_.get();
}

bool ReportWindow::PrintList(const QString& title, const QString& headLeft, const QString& headCenter,
                             int orientation, double left, double right, double top, double bottom,
                             const QString& footText) {
    return Preview()->SpreadPreview(spList, objectName(), title, headLeft, headCenter, orientation, left, right, top,
                                   bottom, true, 1, footText, false, 16, true, true);
}

void ReportWindow::keyPressEvent(QKeyEvent* e) {
    // Esc that no control took for itself (an open cell editor or a list's pop-up closes first)
    // closes the window, as it closes a dialog.
    if (e->matches(QKeySequence::Cancel)) {
        e->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ReportWindow::closeEvent(QCloseEvent* e) {
    // At the program's end the open edit has been stored already, and the window goes whatever
    // its list says.
    if (!EndListEdit() && !shell::ProgramEnding()) {
        e->ignore();
        return;
    }
    // The layout file is written only when the window was moved or resized since load.
    if (QRect(pos(), size()) != loaded_) grid::SaveFormIni(this);
    QWidget::closeEvent(e);
}

}  // namespace reports
