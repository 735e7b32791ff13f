#pragma once
// The print preview window: the pages of the grid being printed (gPrintGrid) under a strip of
// buttons to page through them, zoom, print, set the page up and close. Shown modally by the
// print service; m_bPrintedOK tells it whether the user printed.
//
// The strip is numbered in cells as the window's code addresses them: odd cells are spacers,
// 2 "Next", 4 "Previous", 6 "Zoom", 8 "Print", 10 "Setup", 14 the page label, 16 "Close".
// Icons are numbered 1 zoom, 3/4 previous (enabled/disabled), 6 print, 7/8 next, 9 set-up,
// 10 close.
#include <QDialog>
#include <QIcon>
#include <QMap>
#include <memory>

class QLabel;
class QToolButton;
class QWidget;

namespace grid {

class GridPrinter;
class PrintPreviewView;

class FrmSPPrint_Preview : public QDialog {
    Q_OBJECT
  public:
    // Strip cells.
    enum Cell : int { kNext = 2, kPrevious = 4, kZoom = 6, kPrint = 8, kSetup = 10, kPageLabel = 14, kClose = 16 };

    explicit FrmSPPrint_Preview(QWidget* parent = nullptr);
    ~FrmSPPrint_Preview() override;

    bool m_bPrintedOK = false;

    void SetupToolbar();
    void DisableButton(int col, int idx);
    void EnableButton(int col, int idx);
    // Writes "Page n of m" and enables "Next" and "Previous" for the shown page and page count.
    void UpdatePageCount();
    // Lays the grid's pages out anew with its current print settings and shows them; runs each
    // time the window becomes active (shown, or back from the print dialog or the page set-up).
    void Activate();
    // The view of a zoom type (see ApplyPreviewZoom).
    void SetZoomType(int zoomType);

    // The action of a strip button, as a click on it (nothing while it is disabled).
    void ClickButton(int col);
    bool ButtonEnabled(int col) const;
    QString ButtonToolTip(int col) const;
    QString PageLabelText() const;
    PrintPreviewView* Preview() const { return view_; }
    int PrintedPageCount() const;

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

  private:
    void Load();
    void Unload();
    void UpdateNavButtons();
    void ShowPrintDialog();
    void ShowPageSetup();

    QWidget* strip_ = nullptr;
    QMap<int, QToolButton*> buttons_;
    QLabel* pageLabel_ = nullptr;
    PrintPreviewView* view_ = nullptr;
    std::shared_ptr<GridPrinter> printer_;
    QMap<int, QIcon> icons_;
    bool activated_ = false;
    bool unloaded_ = false;
};

}  // namespace grid
