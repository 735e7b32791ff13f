/*
 * Shows a sheet model as a table whose active cell, block selection, in-place editor and events
 * follow their own rules instead of Qt's. Cells are numbered from 1, with 0 for headings, and
 * IndexOf turns them into Qt's zero-based indexes. Keys, clicks and input method events are
 * offered to the signal handlers first and then end in a move, an edit or a sort. Closing the
 * editor puts its EditMode signal in the pending_ queue; whatever must come after it runs at once
 * only while that queue is empty, and otherwise joins it. Model settings reach the headers through
 * SyncLayout, which waits while drawing is off.
 */
#include "grid/SpreadGrid.h"

#include <QTimer>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>

#include "controls/ControlBase.h"
#include "grid/SpreadDelegate.h"
#include "grid/SpreadHeader.h"
#include "platform/Composition.h"
#include "platform/Services.h"
#include "platform/Twips.h"

namespace grid {

using controls::VbKeyAscii;
using controls::VbKeyCode;
using controls::VbShift;

namespace {

// A number cell refuses a typed character that would leave its entry other than a number it
// takes (or the start of one): the key alone is refused, with a beep; what was typed so far and
// the keys after it stay. editor is the open editor, or none for the key that would open it.
// The point key of a cell without decimals sets *afterPoint: the digits typed right after it are
// the decimals the cell cannot take, and are refused as well (1.5 leaves 1, never 15), until
// another key.
bool NumberKeyRefused(const SheetModel* m, int col, int row, const QLineEdit* editor, QChar ch, bool* afterPoint) {
    if (m->GetAttr(col, row, Attr::CellType).toInt() != kCellTypeNumber) return false;
    const bool noDecimals = m->GetAttr(col, row, Attr::TypeNumberDecPlaces).toInt() <= 0;
    // A refused digit keeps *afterPoint set, so a whole run of decimals is dropped: typing 1.25
    // leaves 1, because the point sets the flag and both 2 and 5 find it set.
    if ((noDecimals && ch == u'.') || (*afterPoint && ch.isDigit())) {
        *afterPoint = true;
        platform::Beeps().Beep();
        return true;
    }
    *afterPoint = false;
    QString text(ch);
    // The check is made on the text as it would be after the key: with 123 in the editor and the 2
    // selected, typing 5 is judged as 153. Without a selection nothing is replaced and the
    // character goes in at the caret.
    if (editor) {
        text = editor->text();
        const int at = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
        text.replace(at, editor->hasSelectedText() ? editor->selectedText().size() : 0, ch);
    }
    if (NumberEntryFits(text, m->GetAttr(col, row, Attr::TypeNumberDecPlaces).toInt(),
                        m->GetAttr(col, row, Attr::TypeNumberMax).toDouble(),
                        m->GetAttr(col, row, Attr::TypeNumberMin).toDouble()))
        return false;
    platform::Beeps().Beep();
    return true;
}

}  // namespace

// The model, delegate and headers have to be in place before the signals are connected, and
// SyncLayout comes last because it reads the model and writes both headers.
SpreadGrid::SpreadGrid(QWidget* parent) : QTableView(parent), model_(new SheetModel(this)) {
    setModel(model_);
    delegate_ = new SpreadDelegate(this);
    setItemDelegate(delegate_);
    hHeader_ = new SpreadHeader(Qt::Horizontal, this);
    vHeader_ = new SpreadHeader(Qt::Vertical, this);
    setHorizontalHeader(hHeader_);
    setVerticalHeader(vHeader_);
    // The grid keeps its own selection and editing rules.
    disconnect(hHeader_, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(hHeader_, &QHeaderView::sectionEntered, this, nullptr);
    disconnect(vHeader_, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(vHeader_, &QHeaderView::sectionEntered, this, nullptr);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    hHeader_->setSectionResizeMode(QHeaderView::Interactive);
    hHeader_->setMinimumSectionSize(0);
    hHeader_->setHighlightSections(false);
    hHeader_->setSectionsClickable(true);
    vHeader_->setSectionResizeMode(QHeaderView::Fixed);
    vHeader_->setMinimumSectionSize(0);
    vHeader_->setHighlightSections(false);
    vHeader_->setSectionsClickable(true);
    // One unit of column width is the advance of the digit 0 plus one pixel. The lower bound of 1
    // keeps PixelsToColWidth from dividing by zero.
    charPx_ = std::max(1.0, QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0')) + 1.0);

    // Qt offers no accessor for the table's corner button, so it is found as the first button that
    // is a direct child. The event filter then paints it and takes its clicks; without a button
    // corner_ has nothing to act on.
    for (QAbstractButton* b : findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        corner_ = b;
        b->installEventFilter(this);
        break;
    }

    connect(model_, &SheetModel::FormulaValueChanged, this, &SpreadGrid::OnFormulaValueChanged);
    connect(model_, &SheetModel::CheckStateChanged, this, &SpreadGrid::OnCheckStateChanged);
    connect(model_, &SheetModel::LayoutSettingsChanged, this, &SpreadGrid::SyncLayout);
    connect(model_, &SheetModel::ColWidthSet, this, &SpreadGrid::OnColWidthSet);
    connect(hHeader_, &SpreadHeader::UserResized, this, &SpreadGrid::HeaderResized);
    connect(hHeader_, &QHeaderView::sectionClicked, this, [this](int li) {
        const int col = li + 1;
        auto f = [this, col] {
            emit Click(col, 0);
            if (userColAction_ == 1) UserSort(col);
        };
        // Anything still waiting, such as the EditMode signal of an editor just closed, has to
        // reach its handlers before this click does. The same test stands wherever a signal or
        // move may follow a closing editor.
        if (pending_.empty()) {
            f();
        } else {
            Queue(f);
        }
    });
    connect(vHeader_, &QHeaderView::sectionClicked, this, [this](int li) {
        const int row = li + 1;
        // The move comes before the test of pending_, since closing an editor inside UserMove
        // fills the queue and Click must then wait behind the move. The column stays as it is, or
        // becomes 1 when none is active.
        UserMove(std::max(1, ActiveCol()), row);
        auto f = [this, row] { emit Click(0, row); };
        if (pending_.empty()) {
            f();
        } else {
            Queue(f);
        }
    });
    SyncLayout();
}

SpreadGrid::~SpreadGrid() {
    delegate_->Detach();
}

// ---------------------------------------------------------------------------------------------
// units

int SpreadGrid::ColWidthToPixels(double width) const { return std::max(0, int(std::lround(width * charPx_))); }
// Two decimals are enough to get the same pixels back: the rounding is off by at most 0.005 units,
// less than half a pixel while charPx_ is under 100. With charPx_ at 8, 83 pixels become 10.38,
// and 10.38 times 8 rounds to 83 again.
double SpreadGrid::PixelsToColWidth(int px) const { return std::round(px / charPx_ * 100.0) / 100.0; }
// Heights are in points, 72 to the inch, so at 96 dots per inch a height of 15 gives 20 pixels. A
// resolution that is not positive is replaced by 96.
int SpreadGrid::RowHeightToPixels(double height) const {
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    return std::max(0, int(std::lround(height * dpi / 72.0)));
}

// Above and below the text: the cell's inner margin and a button cell's bevel.
constexpr int kRowTextMargin = 4;

// Least height in pixels that the font set for a kind of row needs. A negative headingRow asks for
// the data rows, 0 for heading row 0, and n for row kHeaderRow + n; the font is read from the
// setting for the whole row, column -1.
int SpreadGrid::FontRowPixels(int headingRow) const {
    const int row = headingRow < 0 ? -1 : headingRow == 0 ? 0 : kHeaderRow + headingRow;
    const double size = model_->GetAttr(-1, row, Attr::FontSize).toDouble();
    // Without a size set the rows keep the heights they were given.
    if (size <= 0) return 0;
    QFont f = font();
    const QString name = model_->GetAttr(-1, row, Attr::FontName).toString();
    if (!name.isEmpty()) f.setFamily(name);
    f.setPointSizeF(size);
    return QFontMetrics(f).height() + kRowTextMargin;
}

// Height of a row as drawn: the height set for it, raised to what its font needs. With 20 pixels
// set and a font that needs 24 the result is 24, but a height of zero stays zero, so the font
// cannot bring back a row that was closed.
int SpreadGrid::RowPixels(int row) const {
    const int px = RowHeightToPixels(model_->RowHeight(row));
    if (px <= 0) return px;
    // Heading rows are row 0 and the run that starts at kHeaderRow, ColHeaderRows() long; the next
    // line turns them back into the numbers FontRowPixels expects.
    const bool heading = row == 0 || (row >= kHeaderRow && row < kHeaderRow + ColHeaderRows());
    return std::max(px, FontRowPixels(heading ? (row == 0 ? 0 : row - kHeaderRow) : -1));
}

float SpreadGrid::TwipsX(int px) const { return float(platform::PixelsToTwipsX(px)); }
float SpreadGrid::TwipsY(int py) const { return float(platform::PixelsToTwipsY(py)); }

// Cell (3, 5) becomes row 4, column 2 of the model. Headings and cells outside the sheet give an
// invalid index, which callers must test for before using it.
QModelIndex SpreadGrid::IndexOf(int col, int row) const {
    if (col < 1 || row < 1 || col > MaxCols() || row > MaxRows()) return {};
    return model_->index(row - 1, col - 1);
}

// ---------------------------------------------------------------------------------------------
// size and structure

void SpreadGrid::setMaxRows(int n) {
    // The open entry is written while editCol_ and editRow_ still name its cell; after the sheet
    // has changed shape the same numbers could mean another cell or none. The other structural
    // changes below start the same way.
    if (editor_) CommitEditor(true);
    model_->SetMaxRows(n);
    // The stored position is put back unclamped and is limited only when read: with row 9 stored
    // and the sheet cut to 5 rows, ActiveRow gives 5, and 9 again once the sheet has grown back.
    MoveActive(activeCol_, activeRow_);
}

void SpreadGrid::setMaxCols(int n) {
    if (editor_) CommitEditor(true);
    model_->SetMaxCols(n);
    MoveActive(activeCol_, activeRow_);
}

void SpreadGrid::setColHeaderRows(int n) {
    model_->SetColHeaderRows(n);
    updateGeometries();
}

void SpreadGrid::InsertRows(int row, int count) {
    if (editor_) CommitEditor(true);
    model_->InsertRows(row, count);
    // The active cell keeps its numbers, not its contents: after a row is inserted above it, it
    // stands on whatever now has that row number. The call also brings the selection model's
    // current index back in line with those numbers.
    MoveActive(activeCol_, activeRow_);
}
void SpreadGrid::InsertRowsBefore(const std::vector<int>& rows) {
    if (editor_) CommitEditor(true);
    model_->InsertRowsBefore(rows);
    MoveActive(activeCol_, activeRow_);
}
void SpreadGrid::DeleteRows(int row, int count) {
    if (editor_) CommitEditor(true);
    model_->DeleteRows(row, count);
    MoveActive(activeCol_, activeRow_);
}
void SpreadGrid::InsertCols(int col, int count) {
    if (editor_) CommitEditor(true);
    model_->InsertCols(col, count);
    MoveActive(activeCol_, activeRow_);
}
void SpreadGrid::DeleteCols(int col, int count) {
    if (editor_) CommitEditor(true);
    model_->DeleteCols(col, count);
    MoveActive(activeCol_, activeRow_);
}
void SpreadGrid::MoveColRange(int first, int last, int dest) {
    if (editor_) CommitEditor(true);
    model_->MoveColRange(first, last, dest);
}

// ---------------------------------------------------------------------------------------------
// layout of the view from the model's settings

void SpreadGrid::SyncLayout() {
    // Cleared only by setReDraw, for a batch during which nothing in the layout changed; the
    // announcement at the batch's end then costs nothing.
    if (!syncAtBatchEnd_) return;
    if (!redraw_) {
        layoutDirty_ = true;
        return;
    }
    layoutDirty_ = false;
    // While this is set, HeaderResized ignores section sizes changed from here. Otherwise widths
    // rounded to whole pixels would be written back over the ones in the model.
    syncing_ = true;
    const int cols = MaxCols(), rows = MaxRows();
    for (int c = 1; c <= cols; ++c) {
        const bool hidden = model_->ColHidden(c);
        if (hHeader_->isSectionHidden(c - 1) != hidden) hHeader_->setSectionHidden(c - 1, hidden);
        const int px = ColWidthToPixels(model_->ColWidth(c));
        if (!hidden && hHeader_->sectionSize(c - 1) != px) hHeader_->resizeSection(c - 1, px);
        if (hidden && hHeader_->sectionSize(c - 1) != 0) {
            hHeader_->setSectionHidden(c - 1, false);
            hHeader_->resizeSection(c - 1, px);
            hHeader_->setSectionHidden(c - 1, true);
        }
    }
    // All rows are shown again before any height is set, and the rows hidden in the model are
    // hidden afterwards, so a row whose hidden mark was removed comes back. The count spares the
    // loop when no row is hidden.
    if (vHeader_->hiddenSectionCount() > 0)
        for (int r = 0; r < rows; ++r)
            if (vHeader_->isSectionHidden(r)) vHeader_->setSectionHidden(r, false);
    const int fontPx = FontRowPixels(-1);
    // The default has to go before the custom heights below, because Qt gives a new default size
    // to the sections already there and would overwrite them.
    vHeader_->setDefaultSectionSize(std::max(fontPx, RowHeightToPixels(model_->DefaultRowHeight())));
    if (model_->CustomRowHeightCount() > 0) {
        // The screen's resolution is read once, not once a row; rows mostly share a height.
        const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
        // No height set is expected to be negative, so the first row always works out its pixels;
        // after that a row of the same height as the one before reuses them.
        double lastHeight = -1;
        int lastPx = 0;
        for (int r = 1; r <= rows; ++r) {
            const double h = model_->RowHeight(r);
            if (h != lastHeight) {
                lastHeight = h;
                lastPx = std::max(0, int(std::lround(h * dpi / 72.0)));
                // As in RowPixels, the font raises only rows that have a height; a row set to zero
                // stays closed.
                if (lastPx > 0) lastPx = std::max(lastPx, fontPx);
            }
            const int px = lastPx;
            if (vHeader_->sectionSize(r - 1) != px) vHeader_->resizeSection(r - 1, px);
        }
    }
    if (model_->HiddenRowCount() > 0)
        for (int r = 1; r <= rows; ++r)
            if (model_->RowHidden(r)) vHeader_->setSectionHidden(r - 1, true);
    syncing_ = false;
    // The headers' and scroll bars' geometry follows on the next turn of the event loop, as the
    // view itself lays out after inserted rows: a line written in several steps lays out once.
    // Scrolling from code lays out first.
    scheduleDelayedItemsLayout();
    viewport()->update();
    hHeader_->viewport()->update();
    vHeader_->viewport()->update();
    if (corner_) corner_->update();
}

// Applies a changed width without going through the whole layout. Column 0 is the column of row
// headings, which is not a section, so only the geometry is worked out again; a negative number
// stands for every column.
void SpreadGrid::OnColWidthSet(int col) {
    if (!redraw_) {
        layoutDirty_ = true;
        return;
    }
    if (col == 0) {
        updateGeometries();
        return;
    }
    syncing_ = true;
    const int c1 = col < 0 ? 1 : col, c2 = col < 0 ? MaxCols() : col;
    for (int c = c1; c <= c2; ++c) {
        const int px = ColWidthToPixels(model_->ColWidth(c));
        // A hidden column takes the new width as well and stays hidden, so that it has the right
        // size when it is shown later.
        if (hHeader_->isSectionHidden(c - 1)) {
            hHeader_->setSectionHidden(c - 1, false);
            hHeader_->resizeSection(c - 1, px);
            hHeader_->setSectionHidden(c - 1, true);
        } else {
            hHeader_->resizeSection(c - 1, px);
        }
    }
    syncing_ = false;
}

// Carries a width dragged by the user into the model, converted from pixels to width units. Sizes
// that change while syncing_ is set come from the model itself and are ignored.
void SpreadGrid::HeaderResized(int first, int last) {
    if (syncing_ || first < 0) return;
    syncing_ = true;
    for (int li = first; li <= last; ++li) model_->SetColWidth(li + 1, PixelsToColWidth(hHeader_->sectionSize(li)));
    syncing_ = false;
    const int c1 = first + 1, c2 = last + 1;
    auto f = [this, c1, c2] { emit ColWidthChange(c1, c2); };
    if (pending_.empty()) {
        f();
    } else {
        Queue(f);
    }
}

void SpreadGrid::setReDraw(bool on) {
    // Calls are not counted: switching drawing off twice needs only one call to switch it on
    // again.
    if (on == redraw_) return;
    redraw_ = on;
    viewport()->setUpdatesEnabled(on);
    // The end of the model's batch announces a layout change in any case; the layout is worked
    // out again only when something of it changed while the grid was not drawn (the order window
    // turns drawing off and on for every line it adds).
    syncAtBatchEnd_ = layoutDirty_;
    // redraw_ already has its new value here, so when the batch ends SyncLayout really lays out
    // instead of only marking the layout as changed.
    model_->SetBatch(!on);
    syncAtBatchEnd_ = true;
    if (on) {
        // SyncLayout clears the mark, so this runs only when the end of the batch has not done the
        // work already.
        if (layoutDirty_) SyncLayout();
        // While drawing was off MoveActive did not scroll; repeating it now brings the active cell
        // into view.
        MoveActive(activeCol_, activeRow_);
        Refresh();
    }
}

void SpreadGrid::Refresh() {
    viewport()->update();
    hHeader_->viewport()->update();
    vHeader_->viewport()->update();
    if (corner_) corner_->update();
}

void SpreadGrid::setRowHeadersShow(bool v) {
    rowHeadersShow_ = v;
    vHeader_->setVisible(v);
    updateGeometries();
}

void SpreadGrid::setColHeadersShow(bool v) {
    colHeadersShow_ = v;
    hHeader_->setVisible(v);
    updateGeometries();
}

void SpreadGrid::setGrayAreaBackColor(int v) {
    grayArea_ = v;
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Base, ToQColor(v));
    p.setColor(QPalette::Window, ToQColor(v));
    viewport()->setPalette(p);
    viewport()->setAutoFillBackground(true);
    viewport()->update();
}

void SpreadGrid::setOperationMode(int v) {
    opMode_ = v;
    // An entry still open when the mode no longer allows editing is written, not dropped.
    if (editor_ && !CanEditMode()) CommitEditor(true);
    if (CanEditMode() && editPermanent_) QueueReopen();
    Refresh();
}

void SpreadGrid::setEditModePermanent(bool v) {
    editPermanent_ = v;
    // The editor opens through the queue, behind any events waiting there. Switching the setting
    // off leaves an open editor alone.
    if (v) QueueReopen();
}

void SpreadGrid::setGridShowLines(bool on) {
    gridLines_ = on;
    viewport()->update();
}
void SpreadGrid::setSelBackColor(int v) {
    selBack_ = v;
    viewport()->update();
}
void SpreadGrid::setSelForeColor(int v) {
    selFore_ = v;
    selForeSet_ = true;
    viewport()->update();
}
void SpreadGrid::setShadowColor(int v) {
    shadowColor_ = v;
    Refresh();
}
void SpreadGrid::setShadowText(int v) {
    shadowText_ = v;
    Refresh();
}
void SpreadGrid::setCursorStyle(int v) {
    cursorStyle_ = v;
    viewport()->update();
}

void SpreadGrid::SetActionKey(int action, bool shift, bool ctrl, int key) {
    (void)shift;
    (void)ctrl;
    // Only actions 0 to 2 have a key; other numbers are ignored here and read back as 0 by
    // ActionKey.
    if (action >= 0 && action < 3) actionKeys_[action] = key;
}
int SpreadGrid::ActionKey(int action) const { return action >= 0 && action < 3 ? actionKeys_[action] : 0; }

void SpreadGrid::resizeEvent(QResizeEvent* e) { QTableView::resizeEvent(e); }

void SpreadGrid::showEvent(QShowEvent* e) {
    QTableView::showEvent(e);
    // Layout put off while the grid was hidden is done now, before anything scrolls by section
    // positions.
    executeDelayedItemsLayout();
    if (!scrollOnShow_) return;
    scrollOnShow_ = false;
    // After the window's layout has given the grid its size.
    QTimer::singleShot(0, this, [this] {
        // The current cell is read when the timer fires, not when it is set, so a move made in
        // between is respected. With the grid as the timer's context, the call is dropped if the
        // grid is destroyed first.
        const QModelIndex idx = currentIndex();
        if (idx.isValid()) scrollTo(idx);
    });
}

// ---------------------------------------------------------------------------------------------
// active cell

int SpreadGrid::ActiveCol() const {
    // With no columns this gives 0, for which IndexOf returns an invalid index.
    const int n = MaxCols();
    return activeCol_ > n ? n : activeCol_;
}

int SpreadGrid::ActiveRow() const {
    const int n = MaxRows();
    return activeRow_ > n ? n : activeRow_;
}

// The bare placement of the active cell: it neither closes an editor nor emits LeaveCell, which is
// left to UserMove and SetActiveCell. Negative numbers become 0, and a position without a cell
// clears Qt's current index.
void SpreadGrid::MoveActive(int col, int row) {
    activeCol_ = std::max(0, col);
    activeRow_ = std::max(0, row);
    const QModelIndex idx = IndexOf(ActiveCol(), ActiveRow());
    if (selectionModel()) {
        if (idx.isValid()) {
            // NoUpdate moves only the current index; what counts as selected is decided by
            // CellSelected.
            if (selectionModel()->currentIndex() != idx) selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
            // A grid not shown yet has no real viewport: scrolling now would scroll for a size it
            // will not have, and the list would open scrolled sideways. It scrolls once shown.
            if (redraw_ && isVisible()) {
                executeDelayedItemsLayout();
                scrollTo(idx);
            }
            else if (redraw_) scrollOnShow_ = true;
        } else {
            selectionModel()->clearCurrentIndex();
        }
    }
    viewport()->update();
    vHeader_->viewport()->update();
}

void SpreadGrid::SetActiveCell(int col, int row) {
    // Counted even if the cell stays the same, so that a move waiting in UserMove can tell that
    // code has placed the cell meanwhile.
    ++placements_;
    // Placing the active cell where the editor already stands leaves the entry open.
    if (editor_ && (col != editCol_ || row != editRow_)) CommitEditor(true);
    MoveActive(col, row);
    if (editPermanent_) QueueReopen();
}

int SpreadGrid::TopRow() const {
    const int r = rowAt(0);
    // Without a row at the top edge the answer is row 1, or 0 for an empty sheet.
    return r < 0 ? (MaxRows() ? 1 : 0) : r + 1;
}

void SpreadGrid::setTopRow(int row) {
    // The leftmost visible column is used for the index so that scrolling to the row does not also
    // scroll sideways.
    const QModelIndex idx = IndexOf(std::max(1, LeftCol()), row);
    if (!idx.isValid()) return;
    executeDelayedItemsLayout();
    scrollTo(idx, QAbstractItemView::PositionAtTop);
}

int SpreadGrid::LeftCol() const {
    const int c = columnAt(0);
    return c < 0 ? (MaxCols() ? 1 : 0) : c + 1;
}

void SpreadGrid::setLeftCol(int col) {
    if (col < 1 || col > MaxCols()) return;
    executeDelayedItemsLayout();
    // The scroll bar counts in pixels here, so its value is the column's position in the whole
    // sheet. A column 30 pixels left of the viewport, with an offset of 200, starts at 170. The
    // bar limits the value to its range, so one of the last columns may not reach the left edge.
    horizontalScrollBar()->setValue(columnViewportPosition(col - 1) + horizontalOffset());
}

bool SpreadGrid::IsActiveCell(int col, int row) const { return col == ActiveCol() && row == ActiveRow(); }

bool SpreadGrid::CellSelected(int col, int row) const {
    // The block's corners are stored in the order they were dragged, hence the minimum and
    // maximum. In the row modes the active row counts as selected in addition to the block.
    if (blockActive_) {
        if (col >= std::min(blockCol1_, blockCol2_) && col <= std::max(blockCol1_, blockCol2_) &&
            row >= std::min(blockRow1_, blockRow2_) && row <= std::max(blockRow1_, blockRow2_))
            return true;
    }
    if (opMode_ >= kOpRowMode) return row == ActiveRow();
    return false;
}

// The search starts beside col, not on it, so 0 with step 1 finds the first visible column and
// MaxCols() + 1 with step -1 the last. The result 0 means there is none; NextVisibleRow works
// alike.
int SpreadGrid::NextVisibleCol(int col, int step) const {
    for (int c = col + step; c >= 1 && c <= MaxCols(); c += step)
        if (!model_->ColHidden(c)) return c;
    return 0;
}

int SpreadGrid::NextVisibleRow(int row, int step) const {
    for (int r = row + step; r >= 1 && r <= MaxRows(); r += step)
        if (!model_->RowHidden(r)) return r;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// contents and attributes

void SpreadGrid::SetText(int col, int row, const QVariant& value) {
    QString text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Floating-point values reach the model as numbers and are not turned into text first;
        // whole numbers take the text path below.
        model_->SetNumber(col, row, value.toDouble());
        return;
    case QMetaType::Bool:
        text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    default:
        text = value.toString();
    }
    model_->SetText(col, row, text);
}

bool SpreadGrid::GetText(int col, int row, QVariant& value) const {
    // Heading rows lie outside 1 to MaxRows() and need their own test. Column 0, the row headings,
    // may be read too, while any other cell outside the sheet gives an empty text and false.
    const bool header = row == 0 || (row >= kHeaderRow && row < kHeaderRow + ColHeaderRows());
    if (col < 0 || col > MaxCols() || (!header && (row < 1 || row > MaxRows()))) {
        value = QString();
        return false;
    }
    value = model_->Text(col, row);
    return true;
}

QString SpreadGrid::Text() const { return model_->Text(col_, row_); }

void SpreadGrid::setText(const QString& v) {
    // A block needs all four coordinates at zero or more, in any order: columns 5 and 2 cover 2 to
    // 5. With a negative one, the call goes to the model with col_ and row_ as they stand.
    if (blockMode_ && col_ >= 0 && row_ >= 0 && col2_ >= 0 && row2_ >= 0) {
        for (int c = std::min(col_, col2_); c <= std::max(col_, col2_); ++c)
            for (int r = std::min(row_, row2_); r <= std::max(row_, row2_); ++r) model_->SetText(c, r, v);
        return;
    }
    model_->SetText(col_, row_, v);
}

QString SpreadGrid::Formula() const { return model_->FormulaText(col_, row_); }

void SpreadGrid::setFormula(const QString& v) {
    // Unlike texts and attributes, a formula block must start at row 1 or later, so heading row 0
    // is not filled.
    if (blockMode_ && col_ >= 0 && row_ >= 1 && col2_ >= 0 && row2_ >= 1) {
        for (int c = std::min(col_, col2_); c <= std::max(col_, col2_); ++c)
            for (int r = std::min(row_, row2_); r <= std::max(row_, row2_); ++r) model_->SetFormula(c, r, v);
        return;
    }
    model_->SetFormula(col_, row_, v);
}

QVariant SpreadGrid::attr(Attr a) const { return model_->GetAttr(col_, row_, a); }

void SpreadGrid::setAttr(Attr a, const QVariant& v) {
    if (blockMode_ && col_ >= 0 && row_ >= 0 && col2_ >= 0 && row2_ >= 0) {
        for (int c = std::min(col_, col2_); c <= std::max(col_, col2_); ++c)
            for (int r = std::min(row_, row2_); r <= std::max(row_, row2_); ++r) model_->SetAttr(c, r, a, v);
    } else {
        model_->SetAttr(col_, row_, a, v);
    }
    // When the cell being edited has just become locked or changed to a type that takes no entry,
    // the entry is discarded, not written.
    if (editor_ && (a == Attr::Lock || a == Attr::CellType) && !model_->IsEditable(editCol_, editRow_)) CancelEdit();
    // The rows follow a font set on the whole grid or on a heading row.
    if ((a == Attr::FontSize || a == Attr::FontName) && col_ == -1 && !blockMode_) {
        SyncLayout();
        updateGeometries();
    }
}

double SpreadGrid::FontSize() const {
    const double v = attr(Attr::FontSize).toDouble();
    return v > 0 ? v : font().pointSizeF();
}

QString SpreadGrid::FontName() const {
    const QString v = attr(Attr::FontName).toString();
    return v.isEmpty() ? font().family() : v;
}

// Name and size fall back to the grid's own font where the cell sets none. Bold, italic, underline
// and strikeout come from the cell in either case, so a bold grid font does not make its cells
// bold.
QFont SpreadGrid::CellFont(const CellLook& look) const {
    QFont f = font();
    if (!look.fontName.isEmpty()) f.setFamily(look.fontName);
    if (look.fontSize > 0) f.setPointSizeF(look.fontSize);
    f.setBold(look.bold);
    f.setItalic(look.italic);
    f.setUnderline(look.underline);
    f.setStrikeOut(look.strike);
    return f;
}

// Width of a text in pixels, measured once for each font and text and then looked up. Every font
// has its own table, while advanceCount_ counts the entries of all of them together.
int SpreadGrid::TextAdvance(const QFont& font, const QString& text) const {
    // Enough for the texts of several screens of a wide list; past it the widths start anew.
    constexpr qsizetype kMaxAdvances = 50000;
    FontAdvances* fa = nullptr;
    for (const auto& a : advances_)
        if (a->font == font) {
            fa = a.get();
            break;
        }
    if (!fa) {
        // The entries are held by pointer, so an address taken from the list stays good when the
        // list grows.
        advances_.push_back(std::make_unique<FontAdvances>(FontAdvances{font, QFontMetrics(font), {}}));
        fa = advances_.back().get();
    }
    if (const auto it = fa->widths.constFind(text); it != fa->widths.constEnd()) return *it;
    const int w = fa->fm.horizontalAdvance(text);
    if (advanceCount_ >= kMaxAdvances) {
        // Only the tables of widths are emptied. The font entries stay, so fa is still valid for
        // the insert below.
        for (const auto& a : advances_) a->widths.clear();
        advanceCount_ = 0;
    }
    fa->widths.insert(text, w);
    ++advanceCount_;
    return w;
}

void SpreadGrid::changeEvent(QEvent* e) {
    // Another font, style or screen may measure the same texts otherwise.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        advances_.clear();
        advanceCount_ = 0;
    }
    QTableView::changeEvent(e);
}

void SpreadGrid::OnCheckStateChanged(int col, int row, bool checked) { emit ButtonClicked(col, row, checked ? 1 : 0); }

void SpreadGrid::OnFormulaValueChanged(int col, int row) { emit Change(col, row); }

// ---------------------------------------------------------------------------------------------
// the event queue: EditMode 0, moves that follow it, the reopened editor

void SpreadGrid::Queue(std::function<void()> f) {
    pending_.push_back(std::move(f));
    // One posted call serves everything queued until it runs. The mark is cleared before the
    // flush, so work queued by a handler posts another call; if the running loop has already done
    // that work, the later call finds the queue empty.
    if (!flushScheduled_) {
        flushScheduled_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                flushScheduled_ = false;
                FlushEvents();
            },
            Qt::QueuedConnection);
    }
}

void SpreadGrid::FlushEvents() {
    // A handler run from the loop may come back here through another event. The inner call returns
    // at once and the outer loop carries on, which keeps the events in order.
    if (flushing_) return;
    flushing_ = true;
    // The destructor clears the flag on every way out, also when a handler throws; a flag left set
    // would stop the queue for good.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{flushing_};
    while (!pending_.empty()) {
        // The function is taken off the queue before it runs, because it may itself add to the
        // queue.
        std::function<void()> f = std::move(pending_.front());
        pending_.pop_front();
        f();
    }
}

void SpreadGrid::QueueReopen() {
    // One reopening waits at a time. It takes its place in the queue, so the moves queued before
    // it have settled the active cell by the time it runs.
    if (!editPermanent_ || reopenQueued_) return;
    reopenQueued_ = true;
    Queue([this] {
        // Cleared first, so that an EditMode handler called while the editor opens can ask for
        // another reopening.
        reopenQueued_ = false;
        ReopenEditor();
    });
}

void SpreadGrid::ReopenEditor() {
    if (!editPermanent_ || editor_ || !CanEditMode() || !isVisible()) return;
    // The editor takes the focus when it opens. Without this test a reopening still queued when
    // the user leaves the grid would pull the focus back from the next control.
    QWidget* f = QApplication::focusWidget();
    if (f != this && !isAncestorOf(f)) return;
    StartEditWith(QString(), editReplace_);
}

// ---------------------------------------------------------------------------------------------
// editing

void SpreadGrid::StartEdit() { StartEditWith(QString(), editReplace_); }

void SpreadGrid::EditInPlace() {
    if (!editor_) {
        StartEditWith(QString(), false);
        return;
    }
    editFresh_ = false;
    if (auto* le = qobject_cast<QLineEdit*>(editor_.data())) {
        le->deselect();
        le->setCursorPosition(int(le->text().size()));
    }
}

// Selects the whole value so that whatever is entered next replaces it. It does nothing once the
// entry has begun, and it leaves editFresh_ set: a key refused afterwards leaves the value shown
// as before.
void SpreadGrid::TypeOver() {
    if (!editFresh_) return;
    if (auto* le = qobject_cast<QLineEdit*>(editor_.data())) le->selectAll();
}

// Opens the editor on the active cell, or does nothing if one is open, the mode or the cell takes
// no entry, or the active position is no cell. A text given here replaces the value; without one,
// replace chooses between selecting the value and putting the caret behind it.
void SpreadGrid::StartEditWith(const QString& text, bool replace) {
    if (editor_ || !CanEditMode()) return;
    const int c = ActiveCol(), r = ActiveRow();
    if (!model_->IsEditable(c, r)) return;
    const QModelIndex idx = IndexOf(c, r);
    if (!idx.isValid()) return;
    editCol_ = c;
    editRow_ = r;
    // Kept for CommitEditor, which compares the entry with it to decide whether anything has
    // changed.
    editOrig_ = model_->Text(c, r);
    openPersistentEditor(idx);
    editor_ = indexWidget(idx);
    if (!editor_) return;
    // An editor opened on the cell's arrival shows the cell's value to be typed over; one opened
    // by a typed character holds that character; one opened in place holds the value with the
    // caret after it.
    editFresh_ = text.isEmpty() && replace;
    if (auto* le = qobject_cast<QLineEdit*>(editor_.data())) {
        if (!text.isEmpty()) {
            le->setText(text);
            le->setCursorPosition(int(text.size()));
        } else if (replace) {
            le->selectAll();
        } else {
            le->setCursorPosition(int(le->text().size()));
        }
        // Whatever the user changes in the editor begins the entry: from then on the keys edit it.
        connect(le, &QLineEdit::textEdited, this, [this, le] {
            // An editor that was closed lives on until its deferred deletion; the comparison keeps
            // it from ending the state of the one opened after it.
            if (editor_ == le) editFresh_ = false;
        });
    }
    editor_->setFocus(Qt::OtherFocusReason);
    emit EditMode(c, r, 1, false);
}

void SpreadGrid::EndEdit() { CommitEditor(true); }

void SpreadGrid::CancelEdit() { CommitEditor(false); }

// Closes the editor and, if write is set, stores its text. The text is read first, then the widget
// is closed and the focus given back, then the model and Change follow, and EditMode 0 is queued
// last. Because of that entry, callers that test pending_ afterwards put their own work behind it.
void SpreadGrid::CommitEditor(bool write) {
    if (!editor_ || closingEditor_) return;
    // A syllable still being composed in the editor is part of what the user typed.
    if (write && platform::CompositionTarget() == editor_) platform::CommitComposition();
    // Finishing the composition sends the text through EditorInputMethod and its KeyPress
    // handlers, one of which may have closed the editor.
    if (!editor_) return;
    // Until this is cleared, the focus changes caused by closing neither commit a second time in
    // EditorFocusOut nor queue a reopening in focusInEvent.
    closingEditor_ = true;
    QString text;
    if (auto* le = qobject_cast<QLineEdit*>(editor_.data())) text = le->text();
    const int c = editCol_, r = editRow_;
    // A number cell takes a number within its limits; anything else leaves it unchanged.
    if (write && model_->GetAttr(c, r, Attr::CellType).toInt() == kCellTypeNumber && !text.trimmed().isEmpty()) {
        double v;
        // Text that is no number is not written at all, while a number outside the limits is moved
        // to the nearer one: with limits 0 and 100, 150 is stored as 100. An empty entry skips
        // these checks and clears the cell.
        if (!ParseNumber(text, &v)) {
            write = false;
        } else {
            const double mx = model_->GetAttr(c, r, Attr::TypeNumberMax).toDouble();
            const double mn = model_->GetAttr(c, r, Attr::TypeNumberMin).toDouble();
            if (v > mx || v < mn) text = PlainNumber(std::clamp(v, mn, mx));
        }
    }
    const bool changed = write && text != editOrig_;
    const bool hadFocus = editor_->hasFocus();
    pointRefused_ = false;
    editFresh_ = false;
    // Closing the persistent editor may destroy the widget, so it is followed by a guarded
    // pointer. editor_ is cleared first, so code that runs during the closing finds no editor
    // open.
    QPointer<QWidget> ed = editor_;
    editor_ = nullptr;
    const QModelIndex idx = IndexOf(c, r);
    if (idx.isValid()) closePersistentEditor(idx);
    if (ed) {
        // This also removes the widget when its cell no longer exists and Qt could not be asked to
        // close it.
        ed->hide();
        ed->deleteLater();
    }
    // The grid takes the focus only if the editor had it, so that a commit made because the focus
    // went elsewhere does not fetch it back.
    if (hadFocus) setFocus(Qt::OtherFocusReason);
    closingEditor_ = false;
    if (changed) {
        // The editor is gone by now, so a Change handler may move the active cell or start another
        // edit. An entry equal to the original text is neither stored nor announced.
        model_->SetText(c, r, text);
        emit Change(c, r);
    }
    // Sent after a cancelled edit as well, with changed false, so each EditMode 1 is followed by
    // its 0.
    Queue([this, c, r, changed] { emit EditMode(c, r, 0, changed); });
}

// Handles a key pressed or released in the open editor, before the editor sees it. A handled key
// goes no further; any other is left to the editor. Signal handlers may change the key or set it
// to 0 to refuse it.
void SpreadGrid::EditorKey(QKeyEvent* e, bool* handled) {
    *handled = false;
    const int shift = VbShift(e->modifiers());
    int code = VbKeyCode(e);
    if (e->type() == QEvent::KeyRelease) {
        if (code) emit KeyUp(code, shift);
        *handled = code == 0 && VbKeyCode(e) != 0;
        return;
    }
    const int original = code;
    if (code) emit KeyDown(code, shift);
    int ascii = VbKeyAscii(e);
    // A key set to 0 by KeyDown stops here only if it makes no character. One that does goes on to
    // KeyPress, whose answer decides whether the character is entered.
    if (original && !code && !ascii) {
        *handled = true;
        return;
    }
    if (ascii) {
        const int typed = ascii;
        emit KeyPress(ascii);
        if (!ascii) {
            *handled = true;
            return;
        }
        const auto* open = qobject_cast<QLineEdit*>(editor_.data());
        // A control character such as Backspace ends the refusal of digits after a refused point.
        if (ascii < 32) pointRefused_ = false;
        // This must come before the number check, which judges the text with the selection
        // replaced: with 150 shown on arrival, typing 2 is tested as 2, not as 1502.
        if (ascii >= 32) TypeOver();
        if (ascii >= 32 && open &&
            NumberKeyRefused(model_, editCol_, editRow_, open, QChar(char16_t(ascii)), &pointRefused_)) {
            *handled = true;
            return;
        }
        // The handler has exchanged the character, so the new one is inserted here and the key
        // itself is kept from the editor, which would insert the old one.
        if (ascii != typed && ascii >= 32) {
            if (auto* le = qobject_cast<QLineEdit*>(editor_.data())) le->insert(QString(QChar(char16_t(ascii))));
            *handled = true;
            return;
        }
    }
    // A KeyDown or KeyPress handler may have closed the editor; the key then has no place to go.
    if (!editor_) {
        *handled = true;
        return;
    }
    auto* le = qobject_cast<QLineEdit*>(editor_.data());
    if (editFresh_) {
        // The value shown on arrival is not being edited yet: the keys that move the caret move
        // the active cell as they do on a cell without an editor, Backspace and Delete clear the
        // value, a paste replaces it, and F2 edits it in place.
        switch (code) {
        case controls::vbKeyLeft:
        case controls::vbKeyRight:
        case controls::vbKeyHome:
        case controls::vbKeyEnd:
            *handled = true;
            Navigate(code, shift);
            return;
        case controls::vbKeyF2:
            *handled = true;
            EditInPlace();
            return;
        case controls::vbKeyBack:
        case controls::vbKeyDelete:
            // With everything selected and the key not marked as handled, the editor's own
            // deletion clears the whole value.
            TypeOver();
            return;
        default:
            if (e->matches(QKeySequence::Paste)) TypeOver();
            break;
        }
    }
    switch (code) {
    case controls::vbKeyReturn:
    case controls::vbKeyUp:
    case controls::vbKeyDown:
    case controls::vbKeyPageUp:
    case controls::vbKeyPageDown:
        *handled = true;
        Navigate(code, shift);
        return;
    case controls::vbKeyLeft:
        // The arrow leaves the cell only from the edge of the text, here with the caret at 0. With
        // a selection the editor gets the key and just drops the selection.
        if (le && !le->hasSelectedText() && le->cursorPosition() == 0) {
            *handled = true;
            Navigate(code, shift);
        }
        return;
    case controls::vbKeyRight:
        if (le && !le->hasSelectedText() && le->cursorPosition() == le->text().size()) {
            *handled = true;
            Navigate(code, shift);
        }
        return;
    case controls::vbKeyEscape:
        *handled = true;
        CancelEdit();
        // In permanent edit mode Escape gives the old value back in a new editor instead of ending
        // the editing.
        if (editPermanent_) QueueReopen();
        return;
    default:
        return;
    }
}

// Leaving the grid writes the entry. Focus that moves within the grid leaves the editor open, as
// do a closing already under way and the reasons IsForeignFocusReason names.
void SpreadGrid::EditorFocusOut(QFocusEvent* e) {
    if (controls::IsForeignFocusReason(e->reason()) || closingEditor_) return;
    QWidget* now = QApplication::focusWidget();
    if (now && (now == this || isAncestorOf(now))) return;
    CommitEditor(true);
}

void SpreadGrid::EditorInputMethod(QInputMethodEvent* e) {
    // The first syllable composed or committed on a value shown to be typed over begins the entry:
    // it replaces the value. The state ends before the value is selected, because selecting commits
    // a composition under way, and the input method's commit comes back here.
    if (editFresh_ && (!e->preeditString().isEmpty() || !e->commitString().isEmpty())) {
        editFresh_ = false;
        if (auto* le = qobject_cast<QLineEdit*>(editor_.data())) le->selectAll();
    }
    // Text still being composed is not announced; KeyPress is emitted only for what is committed.
    if (e->commitString().isEmpty()) return;
    QString kept;
    for (QChar ch : e->commitString()) {
        int a = ch.unicode();
        emit KeyPress(a);
        if (a) kept += QChar(char16_t(a));
    }
    // Characters set to 0 by a handler are left out and changed ones go in as changed: if ab is
    // committed and the b refused, only a arrives. The replacement range is passed on so that the
    // event still replaces the same text.
    if (kept != e->commitString()) e->setCommitString(kept, e->replacementStart(), e->replacementLength());
}

// ---------------------------------------------------------------------------------------------
// moves

void SpreadGrid::UserMove(int col, int row) {
    if (MaxRows() < 1 || MaxCols() < 1) return;
    col = std::clamp(col, 1, MaxCols());
    row = std::clamp(row, 1, MaxRows());
    // Read before the commit, so that a Change handler that moves the active cell during it is
    // noticed by the comparison inside the move.
    const int fromCol = ActiveCol(), fromRow = ActiveRow();
    // A move to the cell that is already active does nothing at all; an open entry stays open.
    if (col == fromCol && row == fromRow) return;
    if (editor_) CommitEditor(true);
    const unsigned placements = placements_;
    auto move = [this, col, row, fromCol, fromRow, placements] {
        // An EditMode handler that placed the active cell itself has the last word, also where
        // it placed it on the cell the edit was in.
        if (placements_ != placements || ActiveCol() != fromCol || ActiveRow() != fromRow) {
            if (editPermanent_) QueueReopen();
            return;
        }
        // The target was limited to the sheet when the move was asked for, but handlers run since
        // then may have removed rows or columns.
        if (col > MaxCols() || row > MaxRows()) return;
        bool cancel = false;
        emit LeaveCell(fromCol, fromRow, col, row, cancel);
        if (!cancel) MoveActive(col, row);
        // Also after a cancelled move, where the editor opens again on the cell that was not left.
        if (editPermanent_) QueueReopen();
    };
    if (pending_.empty()) {
        move();
    } else {
        Queue(move);
    }
}

void SpreadGrid::Navigate(int key, int shift) {
    (void)shift;
    const int c = std::max(1, ActiveCol()), r = std::max(1, ActiveRow());
    if (MaxRows() < 1) return;
    int nc = c, nr = r;
    switch (key) {
    case controls::vbKeyUp:
        nr = NextVisibleRow(r, -1);
        // At the first visible row nothing moves and an open editor stays open; Advance tells the
        // handlers that the user wants to go beyond the grid. Down does the same at the last row,
        // whereas Left and Right simply stop.
        if (!nr) {
            emit Advance(false);
            return;
        }
        break;
    case controls::vbKeyDown:
        nr = NextVisibleRow(r, 1);
        if (!nr) {
            emit Advance(true);
            return;
        }
        break;
    case controls::vbKeyLeft:
        nc = NextVisibleCol(c, -1);
        if (!nc) return;
        break;
    case controls::vbKeyRight:
        nc = NextVisibleCol(c, 1);
        if (!nc) return;
        break;
    case controls::vbKeyReturn:
        if (enterToNextInput_) {
            if (NextInputCell(true, &nc, &nr)) break;
            // On the last cell that takes input the entry is stored where it is.
            if (editor_) {
                CommitEditor(true);
                if (editPermanent_) QueueReopen();
            }
            return;
        }
        // Enter goes to the next visible column and, from the last one, to the first visible
        // column of the next visible row. On the very last cell it does nothing.
        nc = NextVisibleCol(c, 1);
        if (!nc) {
            nr = NextVisibleRow(r, 1);
            nc = NextVisibleCol(0, 1);
            if (!nr || !nc) return;
        }
        break;
    case controls::vbKeyPageUp:
    case controls::vbKeyPageDown: {
        // One row less than fits, so that a row of the old page stays in view: 400 pixels with
        // rows of 20 give 19. The result is at least 1, and hidden rows are passed over without
        // being counted.
        const int page = std::max(1, viewport()->height() / std::max(1, vHeader_->defaultSectionSize()) - 1);
        const int step = key == controls::vbKeyPageDown ? 1 : -1;
        nr = r;
        for (int i = 0; i < page; ++i) {
            const int next = NextVisibleRow(nr, step);
            if (!next) break;
            nr = next;
        }
        break;
    }
    case controls::vbKeyHome:
        nc = NextVisibleCol(0, 1);
        if (shift & controls::vbCtrlMask) nr = NextVisibleRow(0, 1);
        break;
    case controls::vbKeyEnd:
        nc = NextVisibleCol(MaxCols() + 1, -1);
        if (shift & controls::vbCtrlMask) nr = NextVisibleRow(MaxRows() + 1, -1);
        break;
    default:
        return;
    }
    if (nc < 1 || nr < 1) return;
    UserMove(nc, nr);
}

// Walks the sheet row by row from the active cell to the next one that is visible and takes input,
// forwards or backwards. From the last column of row 2 the way forward leads to column 1 of row 3.
// On failure *col and *row are left untouched.
bool SpreadGrid::NextInputCell(bool next, int* col, int* row) const {
    if (!CanEditMode() || MaxRows() < 1 || MaxCols() < 1) return false;
    const int step = next ? 1 : -1;
    int c = std::max(1, ActiveCol()), r = std::max(1, ActiveRow());
    for (;;) {
        c += step;
        if (c < 1 || c > MaxCols()) {
            r += step;
            if (r < 1 || r > MaxRows()) return false;
            c = next ? 1 : MaxCols();
        }
        if (model_->ColHidden(c) || model_->RowHidden(r) || !model_->IsEditable(c, r)) continue;
        *col = c;
        *row = r;
        return true;
    }
}

bool SpreadGrid::TabMove(bool next) {
    int c = 0, r = 0;
    if (NextInputCell(next, &c, &r)) {
        UserMove(c, r);
        return true;
    }
    // Past the last cell: the handler of Advance may take the focus elsewhere.
    emit Advance(next);
    // True means that a handler has taken the focus out of the grid. Otherwise the answer is
    // false, and focusNextPrevChild lets Qt pass the focus on.
    QWidget* f = QApplication::focusWidget();
    return f && f != this && !isAncestorOf(f);
}

bool SpreadGrid::focusNextPrevChild(bool next) {
    if (processTab_) {
        // A move queued by the key before (after its editor closed) is made first.
        FlushEvents();
        if (TabMove(next)) return true;
    }
    // Leaving: an open editor is written by its loss of the focus.
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// ---------------------------------------------------------------------------------------------
// keys and mouse

void SpreadGrid::keyPressEvent(QKeyEvent* e) {
    // Moves and events left by the previous key come first, so that this key acts on the cell they
    // lead to.
    FlushEvents();
    const int shift = VbShift(e->modifiers());
    int code = VbKeyCode(e);
    const int original = code;
    if (code) emit KeyDown(code, shift);
    int ascii = VbKeyAscii(e);
    if (ascii < 32) pointRefused_ = false;
    if (original && !code && !ascii) {
        e->accept();
        return;
    }
    if (ascii) {
        emit KeyPress(ascii);
        if (!ascii) {
            e->accept();
            return;
        }
    }
    // Here, unlike in EditorKey, a key refused in KeyDown enters nothing even if KeyPress let its
    // character through.
    if (original && !code) {
        e->accept();
        return;
    }
    const int c = ActiveCol(), r = ActiveRow();
    switch (code) {
    case controls::vbKeyUp:
    case controls::vbKeyDown:
    case controls::vbKeyLeft:
    case controls::vbKeyRight:
    case controls::vbKeyPageUp:
    case controls::vbKeyPageDown:
    case controls::vbKeyHome:
    case controls::vbKeyEnd:
        e->accept();
        Navigate(code, shift);
        return;
    case controls::vbKeyF2:
        if (!CanEditMode() || !model_->IsEditable(c, r)) break;
        e->accept();
        EditInPlace();
        return;
    case controls::vbKeyReturn:
        e->accept();
        if (!CanEditMode()) return;
        // Enter opens an editor only where none is open and the grid does not keep one open by
        // itself; in the other cases it moves on.
        if (!editor_ && !editPermanent_ && model_->IsEditable(c, r)) {
            StartEditWith(QString(), editReplace_);
        } else {
            Navigate(code, shift);
        }
        return;
    default:
        break;
    }
    const int type = model_->GetAttr(c, r, Attr::CellType).toInt();
    if (ascii == ' ' && type == kCellTypeCheckBox && !model_->GetAttr(c, r, Attr::Lock).toBool()) {
        e->accept();
        model_->SetText(c, r, model_->Number(c, r) != 0 ? QStringLiteral("0") : QStringLiteral("1"));
        return;
    }
    if (ascii >= 32 && CanEditMode() && model_->IsEditable(c, r)) {
        e->accept();
        // Checked before an editor exists, so a refused first key leaves the cell closed and its
        // value as it was.
        if (NumberKeyRefused(model_, c, r, nullptr, QChar(char16_t(ascii)), &pointRefused_)) return;
        StartEditWith(QString(QChar(char16_t(ascii))), true);
        return;
    }
    // Keys the grid has no use for go on to the parent widget.
    e->ignore();
}

void SpreadGrid::keyReleaseEvent(QKeyEvent* e) {
    int code = VbKeyCode(e);
    if (code) emit KeyUp(code, VbShift(e->modifiers()));
    e->ignore();
}

void SpreadGrid::inputMethodEvent(QInputMethodEvent* e) {
    FlushEvents();
    // The editor opens with its value to be typed over, and the event sent on below then makes the
    // first syllable replace it.
    if (!editor_ && CanEditMode() && model_->IsEditable(ActiveCol(), ActiveRow())) StartEditWith(QString(), true);
    if (editor_) {
        // The editor's own handling (SpreadDelegate) takes it from here.
        QApplication::sendEvent(editor_, e);
        return;
    }
    // Text committed onto a cell that cannot take it reaches the KeyPress handlers as typed
    // characters do, so that the window can refuse it aloud rather than drop it unseen.
    for (QChar ch : e->commitString()) {
        int a = ch.unicode();
        emit KeyPress(a);
    }
    e->ignore();
}

void SpreadGrid::EmitMouse(bool down, QMouseEvent* e, QWidget* from) {
    int button = 0;
    switch (e->button()) {
    case Qt::LeftButton:
        button = 1;
        break;
    case Qt::RightButton:
        button = 2;
        break;
    case Qt::MiddleButton:
        button = 4;
        break;
    default:
        break;
    }
    // The event's position is relative to the widget that received it, a viewport, a header or the
    // corner. It is mapped to the grid so that all of them report from the same origin, in twips.
    const QPoint p = from->mapTo(this, e->position().toPoint());
    const int shift = VbShift(e->modifiers());
    if (down) {
        emit MouseDown(button, shift, TwipsX(p.x()), TwipsY(p.y()));
    } else {
        emit MouseUp(button, shift, TwipsX(p.x()), TwipsY(p.y()));
    }
}

void SpreadGrid::ClearBlock() {
    if (!blockActive_) return;
    blockActive_ = false;
    viewport()->update();
}

void SpreadGrid::mousePressEvent(QMouseEvent* e) {
    FlushEvents();
    EmitMouse(true, e, viewport());
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid()) return;
    // The click that brought the focus into the grid may have opened the editor of the active
    // cell already (EditModePermanent, run by the flush above); the editor keeps the focus.
    QWidget* focused = QApplication::focusWidget();
    if (focused != this && !isAncestorOf(focused)) setFocus(Qt::MouseFocusReason);
    const int col = idx.column() + 1, row = idx.row() + 1;
    // Shift with a click stretches a block from the last cell clicked without Shift. The active
    // cell stays where it is and no Click is sent; an anchor of 0 means there is nothing to
    // stretch from yet.
    if ((e->modifiers() & Qt::ShiftModifier) && selectBlockOptions_ && anchorCol_) {
        blockCol1_ = anchorCol_;
        blockRow1_ = anchorRow_;
        blockCol2_ = col;
        blockRow2_ = row;
        blockActive_ = true;
        dragging_ = true;
        viewport()->update();
        return;
    }
    ClearBlock();
    anchorCol_ = col;
    anchorRow_ = row;
    dragging_ = selectBlockOptions_ != 0;
    UserMove(col, row);
    auto after = [this, col, row] {
        emit Click(col, row);
        // LeaveCell may have cancelled the move, or the Click handler may have gone elsewhere; a
        // check box or button reacts only if its cell is active after all.
        if (ActiveCol() != col || ActiveRow() != row) return;
        if (model_->GetAttr(col, row, Attr::Lock).toBool()) return;
        const int type = model_->GetAttr(col, row, Attr::CellType).toInt();
        if (type == kCellTypeCheckBox) {
            model_->SetText(col, row, model_->Number(col, row) != 0 ? QStringLiteral("0") : QStringLiteral("1"));
        } else if (type == kCellTypeButton) {
            emit ButtonClicked(col, row, 0);
        }
    };
    if (pending_.empty()) {
        after();
    } else {
        Queue(after);
    }
}

void SpreadGrid::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid()) return;
    const int col = idx.column() + 1, row = idx.row() + 1;
    // A block begins once the pointer leaves the cell it was pressed on. After that, coming back
    // to that cell shrinks the block to one cell but does not end it.
    if (!blockActive_ && col == anchorCol_ && row == anchorRow_) return;
    blockCol1_ = anchorCol_;
    blockRow1_ = anchorRow_;
    blockCol2_ = col;
    blockRow2_ = row;
    blockActive_ = true;
    viewport()->update();
}

void SpreadGrid::mouseReleaseEvent(QMouseEvent* e) {
    EmitMouse(false, e, viewport());
    if (dragging_ && blockActive_ && e->button() == Qt::LeftButton) {
        const int c1 = std::min(blockCol1_, blockCol2_), c2 = std::max(blockCol1_, blockCol2_);
        const int r1 = std::min(blockRow1_, blockRow2_), r2 = std::max(blockRow1_, blockRow2_);
        // The corners are put in order and copied, as the signal may wait in the queue while the
        // block changes. A drag from column 4, row 7 to column 2, row 3 reports 2, 3, 4, 7.
        auto f = [this, c1, r1, c2, r2] { emit BlockSelected(c1, r1, c2, r2); };
        if (pending_.empty()) {
            f();
        } else {
            Queue(f);
        }
    }
    dragging_ = false;
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    FlushEvents();
    if (e->button() != Qt::LeftButton) return;
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (!idx.isValid()) return;
    const int col = idx.column() + 1, row = idx.row() + 1;
    emit DblClick(col, row);
    // The handler of DblClick may have moved the active cell or changed the mode, so the
    // conditions for editing are tested only after it.
    EditInPlaceAt(col, row);
}

void SpreadGrid::EditInPlaceAt(int col, int row) {
    if (!CanEditMode() || !IsActiveCell(col, row) || !model_->IsEditable(col, row)) return;
    if (editor_ && (editCol_ != col || editRow_ != row)) return;
    EditInPlace();
}

// Returns true when the click has been dealt with and must not reach the editor. Once the entry
// has begun it returns false, and the mouse places the caret as usual.
bool SpreadGrid::EditorMouse(QMouseEvent* e) {
    if (!editFresh_) return false;
    // A click on an editor that shows the value as the cell was reached leaves it to be typed
    // over; a double click edits it in place, as on a cell without an editor.
    if (e->type() == QEvent::MouseButtonDblClick && e->button() == Qt::LeftButton) {
        FlushEvents();
        const int col = editCol_, row = editRow_;
        emit DblClick(col, row);
        EditInPlaceAt(col, row);
    }
    // After EditInPlace this does nothing, as the value is no longer there to be typed over; in
    // the other cases it selects the whole value again.
    TypeOver();
    return true;
}

void SpreadGrid::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    // The focus coming back from a closing editor is no entry into the grid.
    if (editPermanent_ && !editor_ && !closingEditor_) QueueReopen();
}

void SpreadGrid::HeaderPressed(Qt::Orientation o, QMouseEvent* e) {
    FlushEvents();
    EmitMouse(true, e, o == Qt::Horizontal ? hHeader_->viewport() : vHeader_->viewport());
}

void SpreadGrid::HeaderDoubleClicked(Qt::Orientation o, QMouseEvent* e) {
    if (o == Qt::Horizontal) {
        const int li = hHeader_->logicalIndexAt(e->position().toPoint());
        // A position beyond the last section gives -1 and sends nothing.
        if (li >= 0) emit DblClick(li + 1, 0);
    } else {
        const int li = vHeader_->logicalIndexAt(e->position().toPoint());
        if (li >= 0) emit DblClick(0, li + 1);
    }
}

void SpreadGrid::UserSort(int col) {
    if (editor_) CommitEditor(true);
    auto sort = [this, col] {
        // The first click on a column sorts it ascending (1), the next descending (2), the third
        // ascending again; another column starts at 1. The order is remembered only after a sort,
        // so if the handler sets defaultAction to 0 the next click offers the same state.
        const int state = (lastSortCol_ == col && lastSortAscending_) ? 2 : 1;
        int defaultAction = 1;
        emit BeforeUserSort(col, state, defaultAction);
        if (!defaultAction) return;
        model_->SortRows(col, state == 1);
        lastSortCol_ = col;
        lastSortAscending_ = state == 1;
        // The active cell keeps its row number and does not follow its row to the new place.
        MoveActive(activeCol_, activeRow_);
        emit AfterUserSort(col);
    };
    if (pending_.empty()) {
        sort();
    } else {
        Queue(sort);
    }
}

bool SpreadGrid::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QModelIndex idx = indexAt(he->pos());
        if (textTip_ && idx.isValid()) {
            const CellLook look = model_->Look(idx.column() + 1, idx.row() + 1);
            const QRect r = visualRect(idx);
            const QFontMetrics fm(CellFont(look));
            // The 6 pixels are the text margin of 3 on both sides: in a cell 100 pixels wide, a
            // text wider than 94 gets a tip.
            if (!look.display.isEmpty() && fm.horizontalAdvance(look.display) > r.width() - 6) {
                QToolTip::showText(he->globalPos(), look.display, viewport(), r);
                return true;
            }
        }
        QToolTip::hideText();
        // Returning true keeps the base class from showing a tip of its own, and the ignored event
        // tells that none was shown.
        e->ignore();
        return true;
    }
    return QTableView::viewportEvent(e);
}

bool SpreadGrid::eventFilter(QObject* o, QEvent* e) {
    if (o == corner_) {
        if (e->type() == QEvent::Paint) {
            QPainter p(corner_);
            hHeader_->PaintCorner(&p, corner_->rect());
            return true;
        }
        // The press is kept from the button, so Qt's own action of selecting the whole table never
        // starts. The release below reports the corner as cell (0, 0).
        if (e->type() == QEvent::MouseButtonPress) {
            FlushEvents();
            EmitMouse(true, static_cast<QMouseEvent*>(e), corner_);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            emit Click(0, 0);
            return true;
        }
    }
    return QTableView::eventFilter(o, e);
}

}  // namespace grid
