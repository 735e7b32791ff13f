/*
 * Shows the pages of a grid print by replaying recorded pictures, one page or several at once. A
 * change of view ends in Relayout, which sizes the canvas and asks for a repaint; the repaint
 * returns through the canvas to PaintPages, which places the pages and scales the picture of each
 * exposed one into its rectangle. Relayout and PaintPages both measure with PagePixels and
 * PageScale, so the canvas and the pages on it agree. Pictures are keyed by page number alone,
 * which is why another print must empty them.
 */
#include "grid/PrintPreviewView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "grid/GridPrinter.h"

namespace grid {

namespace {
constexpr int kDesk = 12;  // pixels of desk around and between the pages
}

class PrintPreviewView::Canvas : public QWidget {
  public:
    // The attribute promises Qt that paintEvent covers its whole area, so Qt clears nothing first;
    // the grey fill there has to stay.
    explicit Canvas(PrintPreviewView* view) : QWidget(view), view_(view) { setAttribute(Qt::WA_OpaquePaintEvent); }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(128, 128, 128));
        view_->PaintPages(&p, e->rect());
    }

  private:
    PrintPreviewView* view_;
};

PrintPreviewView::PrintPreviewView(QWidget* parent) : QScrollArea(parent), canvas_(new Canvas(this)) {
    setWidget(canvas_);
    // Relayout alone decides the canvas size; a resizable widget would be sized by the scroll area
    // instead.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
}

PrintPreviewView::~PrintPreviewView() = default;

void PrintPreviewView::SetPrinter(std::shared_ptr<const GridPrinter> printer) {
    printer_ = std::move(printer);
    pictures_.clear();
    recent_.clear();
    renders_ = 0;
    const int n = PageCount();
    // With page 5 current and a new print of 3 pages this gives 3. Without pages the upper bound
    // is 1, so the current page never falls below 1.
    const int page = std::clamp(current_, 1, std::max(1, n));
    if (page != current_) {
        current_ = page;
        emit PageChanged(current_);
    }
    Relayout();
}

int PrintPreviewView::PageCount() const { return printer_ ? printer_->PageCount() : 0; }

void PrintPreviewView::SetViewType(int type) {
    viewType_ = type;
    Relayout();
    emit ViewChanged();
}

void PrintPreviewView::SetViewPercentage(int percent) {
    percent_ = std::clamp(percent, 1, 1000);
    Relayout();
    emit ViewChanged();
}

void PrintPreviewView::SetPagesAcross(int n) {
    across_ = std::max(1, n);
    Relayout();
    emit ViewChanged();
}

void PrintPreviewView::SetPagesDown(int n) {
    down_ = std::max(1, n);
    Relayout();
    emit ViewChanged();
}

int PrintPreviewView::PagesPerScreen() const { return viewType_ == kMultiplePages ? across_ * down_ : 1; }

void PrintPreviewView::SetPageCurrent(int page) {
    page = std::clamp(page, 1, std::max(1, PageCount()));
    if (page == current_) return;
    current_ = page;
    verticalScrollBar()->setValue(0);
    canvas_->update();
    emit PageChanged(current_);
}

void PrintPreviewView::ZoomToggle() {
    if (savedType_ >= 0) {
        viewType_ = savedType_;
        percent_ = savedPercent_;
        savedType_ = -1;
    } else {
        savedType_ = viewType_;
        savedPercent_ = percent_;
        viewType_ = kPercentage;
        percent_ = 100;
    }
    Relayout();
    emit ViewChanged();
}

QSizeF PrintPreviewView::PagePixels() const {
    // Without a print an A4 page in points stands in, so that the scale still has a size to divide
    // by.
    if (!printer_) return QSizeF(595, 842);
    const QSizeF pt = printer_->PageLayout().fullRect(QPageLayout::Point).size();
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return pt * (dpi / 72.0);
}

double PrintPreviewView::PageScale() const {
    const QSizeF page = PagePixels();
    // The viewport as it would be without scroll bars: a scale that followed the bars could make
    // them come and go in turn.
    const QSize vp = maximumViewportSize();
    const double vw = vp.width(), vh = vp.height();
    const double byWidth = (vw - 2 * kDesk) / page.width();
    const double byHeight = (vh - 2 * kDesk) / page.height();
    double s;
    switch (viewType_) {
    case kPercentage:
        s = percent_ / 100.0;
        break;
    case kPageWidth:  // the page runs below the view: leave room for the scroll bar
        s = (vw - 2 * kDesk - verticalScrollBar()->sizeHint().width()) / page.width();
        break;
    case kPageHeight:
        s = byHeight;
        break;
    case kMultiplePages:
        // Two pages of 400 pixels across a view of 1000 leave 1000 - 3 * 12 = 964 for 800, a scale
        // of 1.205; the tighter direction wins.
        s = std::min((vw - (across_ + 1) * kDesk) / (across_ * page.width()),
                     (vh - (down_ + 1) * kDesk) / (down_ * page.height()));
        break;
    default:
        s = std::min(byWidth, byHeight);
        break;
    }
    // A view narrower than its margins gives a negative scale, which would turn the pages inside
    // out.
    return std::max(0.01, s);
}

void PrintPreviewView::Relayout() {
    const QSizeF page = PagePixels() * PageScale();
    QSize vp = maximumViewportSize();
    QSize content = vp;
    if (viewType_ == kPercentage) {
        content = QSize(int(page.width()) + 2 * kDesk, int(page.height()) + 2 * kDesk);
    } else if (viewType_ == kPageWidth) {
        content = QSize(vp.width() - verticalScrollBar()->sizeHint().width(), int(page.height()) + 2 * kDesk);
    }
    // The canvas covers at least the viewport, so that it paints the desk around a small page too.
    canvas_->resize(content.expandedTo(viewport()->size()));
    canvas_->update();
}

void PrintPreviewView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    Relayout();
}

const QPicture& PrintPreviewView::Picture(int page) {
    auto it = pictures_.find(page);
    if (it != pictures_.end()) {
        // Splicing moves the list node itself, so the iterator kept in the map stays good.
        recent_.splice(recent_.begin(), recent_, it->second.second);
        return it->second.first;
    }
    QPicture pic;
    {
        // The painter must end before the picture is moved into the cache, hence the inner block.
        QPainter p(&pic);
        const double k = pic.logicalDpiY() / 72.0;
        const QPageLayout layout = printer_->PageLayout();
        const QRectF full = layout.fullRect(QPageLayout::Point);
        const QMarginsF m = layout.margins(QPageLayout::Point);
        p.fillRect(QRectF(0, 0, full.width() * k, full.height() * k), Qt::white);
        p.translate(m.left() * k, m.top() * k);
        printer_->PaintPage(&p, page);
    }
    ++renders_;
    const size_t keep = size_t(std::max(8, 2 * PagesPerScreen()));
    // Room is made before the new page goes in: 3 x 3 pages keep at most 18 pictures.
    while (recent_.size() >= keep) {
        pictures_.erase(recent_.back());
        recent_.pop_back();
    }
    recent_.push_front(page);
    auto& slot = pictures_[page];
    slot.first = std::move(pic);
    slot.second = recent_.begin();
    return slot.first;
}

void PrintPreviewView::PaintPages(QPainter* p, const QRect& exposed) {
    if (!printer_ || PageCount() == 0) return;
    const double s = PageScale();
    const QSizeF page = PagePixels() * s;
    const int across = viewType_ == kMultiplePages ? across_ : 1;
    const int down = viewType_ == kMultiplePages ? down_ : 1;
    const QSize area = canvas_->size();
    const double totalW = across * page.width() + (across - 1) * kDesk;
    const double totalH = down * page.height() + (down - 1) * kDesk;
    const double left = std::max<double>(kDesk, (area.width() - totalW) / 2);
    const double top = std::max<double>(kDesk, (area.height() - totalH) / 2);
    const QSizeF full = printer_->PageLayout().fullRect(QPageLayout::Point).size();
    for (int i = 0; i < across * down; ++i) {
        const int pageNo = current_ + i;
        if (pageNo > PageCount()) break;
        const QRectF r(left + (i % across) * (page.width() + kDesk), top + (i / across) * (page.height() + kDesk),
                       page.width(), page.height());
        // The margin of 4 takes in the shadow, which reaches 3 pixels beyond the page. Pages
        // outside are not recorded.
        if (!r.toAlignedRect().intersects(exposed.adjusted(-4, -4, 4, 4))) continue;
        p->fillRect(r.translated(3, 3), QColor(64, 64, 64));
        p->fillRect(r, Qt::white);
        const QPicture& pic = Picture(pageNo);
        const double k = pic.logicalDpiX() / 72.0;
        p->save();
        p->setClipRect(r);
        p->translate(r.topLeft());
        // The picture is full * k units wide; this maps it onto the page's pixels, whatever the
        // picture's resolution.
        p->scale(r.width() / (full.width() * k), r.height() / (full.height() * k));
        p->drawPicture(0, 0, pic);
        p->restore();
    }
}

}  // namespace grid
