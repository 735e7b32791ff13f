#pragma once
// The heading strips of the grid: the column headings with several heading rows and cells that
// span columns and rows, and the row headings (row numbers or the texts of column 0), both in the
// grid's heading colours. The corner above the row headings shows the corner cell's text ("No").
#include <QHeaderView>

namespace grid {

class SpreadGrid;

class SpreadHeader : public QHeaderView {
    Q_OBJECT
  public:
    SpreadHeader(Qt::Orientation orientation, SpreadGrid* grid);

    QSize sizeHint() const override;
    // Paints the corner cell into rect (used for the corner above the row headings).
    void PaintCorner(QPainter* p, const QRect& rect) const;

  signals:
    // A column border was dragged by the user and released: the columns whose width changed.
    void UserResized(int firstSection, int lastSection);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void paintCell(QPainter* p, const QRect& rect, const QRect& clip, int col, int row) const;
    void onSectionResized(int logicalIndex, int oldSize, int newSize);

    SpreadGrid* grid_;
    bool pressed_ = false;
    int resizedFirst_ = -1, resizedLast_ = -1;
};

}  // namespace grid
