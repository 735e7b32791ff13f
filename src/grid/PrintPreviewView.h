#pragma once
// The page view of the print preview: shows the pages of a laid-out grid print on a grey desk,
// one page or several across and down, at a percentage or fitted to the view's width, height or
// whole area. Each page is painted once into a picture; the pictures of the pages on screen and
// a few around them are kept, so scrolling and repainting replay them.
#include <QPicture>
#include <QScrollArea>
#include <list>
#include <memory>
#include <unordered_map>

namespace grid {

class GridPrinter;

class PrintPreviewView : public QScrollArea {
    Q_OBJECT
  public:
    // View types, numbered as the preview window sets them.
    enum ViewType : int { kWholePage = 0, kPercentage = 2, kPageWidth = 3, kPageHeight = 4, kMultiplePages = 5 };

    explicit PrintPreviewView(QWidget* parent = nullptr);
    ~PrintPreviewView() override;

    // Shows the pages of this print (the pictures of an earlier one are dropped); the current page
    // stays where it was as far as the new print has pages.
    void SetPrinter(std::shared_ptr<const GridPrinter> printer);
    int PageCount() const;

    int ViewType() const { return viewType_; }
    void SetViewType(int type);
    int ViewPercentage() const { return percent_; }
    void SetViewPercentage(int percent);
    int PagesAcross() const { return across_; }
    void SetPagesAcross(int n);
    int PagesDown() const { return down_; }
    void SetPagesDown(int n);
    // The pages one screen shows: across x down in the multiple-pages view, else 1.
    int PagesPerScreen() const;
    // The first page shown (1-based); set within 1 to the page count.
    int PageCurrent() const { return current_; }
    void SetPageCurrent(int page);
    // Switches between the view that is set and 100 percent.
    void ZoomToggle();

    // The scale of a page on the screen (1 = its real size at the screen's resolution).
    double PageScale() const;
    // How many page pictures were painted since the print was set (for tests).
    int RenderCount() const { return renders_; }

  signals:
    void PageChanged(int page);
    // The view type, percentage or pages across or down changed (by a setter or the zoom toggle):
    // the pages one screen shows may be others.
    void ViewChanged();

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    class Canvas;
    friend class Canvas;
    void Relayout();
    void PaintPages(QPainter* p, const QRect& exposed);
    const QPicture& Picture(int page);
    QSizeF PagePixels() const;  // a page at 100 percent, screen pixels

    Canvas* canvas_;
    std::shared_ptr<const GridPrinter> printer_;
    int viewType_ = kPageHeight;
    int percent_ = 100;
    int across_ = 1, down_ = 1;
    int current_ = 1;
    int savedType_ = -1;  // the view before ZoomToggle went to 100 percent
    int savedPercent_ = 100;
    std::unordered_map<int, std::pair<QPicture, std::list<int>::iterator>> pictures_;
    std::list<int> recent_;  // most recent first
    int renders_ = 0;
};

}  // namespace grid
