/*
 * Draws the grid's heading strips from cells of the sheet model and reports the columns a user has
 * resized with the mouse. Sections count from 0 and sheet columns and rows from 1, so section n
 * shows column or row n + 1, and index 0 holds the headings themselves. Heading row 0 has address
 * 0 and a further heading row h has kHeaderRow + h. Section and corner painting both end in
 * paintCell. The mouse handlers bracket a drag: the press clears the recorded range,
 * onSectionResized widens it, and the release emits it.
 */
#include "grid/SpreadHeader.h"

#include <QMouseEvent>
#include <QPainter>

#include "grid/SpreadGrid.h"

namespace grid {

SpreadHeader::SpreadHeader(Qt::Orientation orientation, SpreadGrid* grid) : QHeaderView(orientation, grid), grid_(grid) {
    setDefaultAlignment(Qt::AlignCenter);
    // sectionResized also fires for widths set by code; the slot tells the two apart by pressed_.
    connect(this, &QHeaderView::sectionResized, this, &SpreadHeader::onSectionResized);
}

QSize SpreadHeader::sizeHint() const {
    // Both extents come from the model's heading sizes. The view asks for them at every change of
    // the row count; the base class would measure the text of up to 200 sections each time.
    QSize s(defaultSectionSize(), defaultSectionSize());
    const SheetModel* m = grid_->Model();
    if (orientation() == Qt::Horizontal) {
        int h = 0;
        // This must add up the same rows as paintSection does, or the strip is too short or too
        // tall for the cells drawn in it.
        for (int i = 0; i < m->ColHeaderRows(); ++i) h += grid_->RowPixels(i == 0 ? 0 : kHeaderRow + i);
        s.setHeight(h);
    } else {
        s.setWidth(grid_->ColWidthToPixels(m->ColWidth(0)));
    }
    return s;
}

// area is the whole cell, clip the part to be painted now. A spanning cell is drawn in full for
// each section it crosses, and each clip lets one slice through, so its text is placed over the
// whole span.
void SpreadHeader::paintCell(QPainter* p, const QRect& area, const QRect& clip, int col, int row) const {
    const SheetModel* m = grid_->Model();
    const CellLook look = m->Look(col, row);
    const QColor bg = ToQColor(look.hasBackColor ? look.backColor : grid_->ShadowColor());
    p->save();
    p->setClipRect(clip);
    p->fillRect(area, bg);
    QString text = m->Text(col, row);
    if (text.isEmpty()) {
        // Default captions replace empty text only: letters in heading row 0, numbers in column 0.
        // Further heading rows and the corner stay blank.
        if (orientation() == Qt::Horizontal && row == 0 && col > 0) text = ColumnLetters(col);
        if (orientation() == Qt::Vertical && col == 0 && row > 0) text = QString::number(row);
    }
    p->setFont(grid_->CellFont(look));
    p->setPen(ToQColor(look.foreColor ? look.foreColor : grid_->ShadowText()));
    int align = Qt::AlignVCenter;
    align |= look.hAlign == kHAlignRight ? Qt::AlignRight : look.hAlign == kHAlignLeft ? Qt::AlignLeft : Qt::AlignHCenter;
    p->drawText(area.adjusted(2, 0, -2, 0), align | Qt::TextSingleLine, text);
    p->setPen(bg.darker(140));
    // Each cell draws only its right and bottom edges, one pixel inside area; inside a span they
    // fall outside the clip until its last slice.
    p->drawLine(area.right(), area.top(), area.right(), area.bottom());
    p->drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    p->restore();
}

void SpreadHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    const SheetModel* m = grid_->Model();
    if (orientation() == Qt::Vertical) {
        paintCell(p, rect, rect, 0, logicalIndex + 1);
        return;
    }
    const int col = logicalIndex + 1;
    const int rows = m->ColHeaderRows();
    // One entry more than there are rows, so row h runs from tops[h] to tops[h + 1]. With the top
    // at 0, heights of 20 and 18 give 0, 20, 38.
    std::vector<int> tops(size_t(rows) + 1, rect.top());
    for (int h = 0; h < rows; ++h)
        tops[size_t(h) + 1] = tops[size_t(h)] + grid_->RowPixels(h == 0 ? 0 : kHeaderRow + h);
    for (int h = 0; h < rows; ++h) {
        const int addr = h == 0 ? 0 : kHeaderRow + h;
        const QRect cell(rect.left(), tops[size_t(h)], rect.width(), tops[size_t(h) + 1] - tops[size_t(h)]);
        if (cell.height() <= 0) continue;
        int ac, ar, nc, nr;
        if (m->SpanAt(col, addr, &ac, &ar, &nc, &nr) && (nc > 1 || nr > 1)) {
            const int ah = ar == 0 ? 0 : ar - kHeaderRow;
            int left = sectionViewportPosition(ac - 1);
            int right = left;
            // right ends at the last visible column of the span. For ac = 2 and nc = 3 the
            // sections are 1 to 3; if 3 is hidden, right stays at the end of 2. The MaxCols test
            // stops a span that runs past the last column.
            for (int c = ac; c < ac + nc && c <= m->MaxCols(); ++c)
                if (!isSectionHidden(c - 1)) right = sectionViewportPosition(c - 1) + sectionSize(c - 1);
            if (isSectionHidden(ac - 1)) left = rect.left();
            // A span may reach below the heading rows; the limit keeps the index within tops. With
            // rows = 3, ah = 1 and nr = 5 the result is 3.
            const int bottomRow = std::min(rows, ah + nr);
            const QRect area(left, tops[size_t(ah)], right - left, tops[size_t(bottomRow)] - tops[size_t(ah)]);
            paintCell(p, area, cell, ac, ar);
        } else {
            paintCell(p, cell, cell, col, addr);
        }
    }
}

void SpreadHeader::PaintCorner(QPainter* p, const QRect& rect) const {
    const SheetModel* m = grid_->Model();
    const int rows = m->ColHeaderRows();
    int ac, ar, nc, nr;
    QRect area = rect;
    // Unless the corner cell spans all heading rows, its text belongs to row 0 alone, and the
    // space below is filled with the heading colour. nr is read only after SpanAt has returned
    // true.
    if (rows > 1 && !(m->SpanAt(0, 0, &ac, &ar, &nc, &nr) && nr >= rows)) {
        area.setHeight(grid_->RowPixels(0));
        p->fillRect(rect, ToQColor(grid_->ShadowColor()));
    }
    paintCell(p, area, rect, 0, 0);
}

void SpreadHeader::onSectionResized(int logicalIndex, int oldSize, int newSize) {
    (void)oldSize;
    (void)newSize;
    if (!pressed_ || orientation() != Qt::Horizontal) return;
    // The range is inclusive and grows both ways: section 4, then 2, gives 2 to 4.
    if (resizedFirst_ < 0 || logicalIndex < resizedFirst_) resizedFirst_ = logicalIndex;
    if (logicalIndex > resizedLast_) resizedLast_ = logicalIndex;
}

void SpreadHeader::mousePressEvent(QMouseEvent* e) {
    grid_->HeaderPressed(orientation(), e);
    // Set after HeaderPressed, so that widths changed in that call do not count as a drag.
    pressed_ = true;
    resizedFirst_ = resizedLast_ = -1;
    QHeaderView::mousePressEvent(e);
}

void SpreadHeader::mouseReleaseEvent(QMouseEvent* e) {
    // The base class goes first, while pressed_ is still true, so a last resize made during the
    // release is still recorded.
    QHeaderView::mouseReleaseEvent(e);
    if (pressed_ && resizedFirst_ >= 0) emit UserResized(resizedFirst_, resizedLast_);
    pressed_ = false;
    resizedFirst_ = resizedLast_ = -1;
}

void SpreadHeader::mouseDoubleClickEvent(QMouseEvent* e) {
    pressed_ = true;
    resizedFirst_ = resizedLast_ = -1;
    // A double click on a border can make the view fit the column within this call, which fills
    // the range. Clearing pressed_ afterwards keeps the release that follows from emitting again.
    QHeaderView::mouseDoubleClickEvent(e);
    if (resizedFirst_ >= 0) {
        emit UserResized(resizedFirst_, resizedLast_);
    } else {
        grid_->HeaderDoubleClicked(orientation(), e);
    }
    pressed_ = false;
}

}  // namespace grid
