#pragma once
// Draws and edits the cells of the grid: background, grid lines, the active cell and the
// selection, number formats, check boxes and buttons, merged runs and spans (each cell paints its
// own slice of the merged area, so partial repaints stay whole), and the in-cell editor, whose
// keys go to the grid's key events first.
#include <QStyledItemDelegate>

class QFontMetrics;

namespace grid {

class SpreadGrid;

// Room a cell's text keeps from the cell's left and right edges, in pixels.
constexpr int kCellTextMargin = 3;

// The text a cell shows in a text area `width` pixels wide: the text itself; for a number that
// does not fit, "#" marks filling the width (as spreadsheets do), so that a number is never shown
// with digits missing; for other text that does not fit, the whole characters that fit followed
// by an ellipsis, so that a syllable cut by the cell's edge is never read as another.
QString ShownCellText(const QString& display, bool number, const QFontMetrics& fm, int width);

// Whether what has been put into a number cell's editor so far is a number the cell takes or the
// start of one: digits, a point only where there are decimals (and no more decimals than that), a
// minus in front only where negatives are taken, within the cell's limits.
bool NumberEntryFits(const QString& text, int decimals, double max, double min);

class SpreadDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit SpreadDelegate(SpreadGrid* grid);
    // Called when the grid is being destroyed: an open editor can still see focus and key events
    // while the widget base class hides it, and those must not reach the half-destroyed grid.
    void Detach() { grid_ = nullptr; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

  private:
    SpreadGrid* grid_;
};

}  // namespace grid
