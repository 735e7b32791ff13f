#pragma once
// The frame every report window shares: a top panel with the filters and the buttons
// "조회 F5", "인쇄 F7", "엑셀 F8" and "닫기 &C", a read-only list grid `spList` filling the rest,
// the function keys (F3 first filter, F5 query, F7 print, F8 export) taken before the controls,
// Esc closing the window, a minimum size of 4635 x 5000 twips, the default size widened to show
// every shown column of the list where the screen has room and the position centred on the order
// entry window's width at load (see ReportWindowRect), the layout file (position, size, column
// widths) restored at load and the position written back at close only when it changed, and the
// grid's right-button settings menu.
//
// A report builds its controls in its constructor between PlaceOnMainWindow() and FinishLoad():
//     MyReport() : ReportWindow(QStringLiteral("FrmRPT_x")) {
//         PlaceOnMainWindow(15300, 9195);
//         AddFilter(...); ... set up spList ...
//         FinishLoad();
//     }
// and overrides the hooks it needs (QueryReport, PrintReport, FirstFilter, ...).
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

#include "shell/ProgramEnd.h"
#include "shell/SSPanel.h"

class QFrame;
class QHBoxLayout;
class QScreen;
class QPushButton;
class QVBoxLayout;

namespace grid {
class SpreadGrid;
class cFpPreview;
}  // namespace grid

namespace reports {

// Widens each shown column of list whose heading or cells need more room than the column has,
// to what they need, at most room pixels, so that no text is cut short and no number shows ###.
// Columns are never narrowed. A list of more than 2,000 rows is measured at its first and last
// thousand rows.
void FitColumnsToContent(grid::SpreadGrid* list, int room);


// Where a report window opens by default. The design size, wider where the list needs more
// (listWidth: every shown column, the row headings and the vertical scroll bar) and the available
// screen area has room; never wider or higher than that area, yet never narrower than the
// window's controls need (leastWidth). At the top, centred on centreWidth (the order entry
// window's width), moved sideways as far as it takes to stay within the area. An empty area
// (no screen) limits nothing.
QRect ReportWindowRect(const QSize& design, int listWidth, int leastWidth, int centreWidth, const QRect& available);

class ReportWindow : public QWidget, public shell::OpenEditWindow {
    Q_OBJECT
  public:
    ~ReportWindow() override;

    // The program's end stores the list's open edit as every command of the window does
    // (EndListEdit).
    bool StoreOpenEdit() override { return EndListEdit(); }

    grid::SpreadGrid* List() const { return spList; }

    // The reports' minimum window size in twips.
    static constexpr int kMinWidthTw = 4635;
    static constexpr int kMinHeightTw = 5000;

  protected:
    // name is the window's name: its layout file, its print set-up section, how it is found.
    explicit ReportWindow(const QString& name);

    // Moves the window to the top of the screen, centred on the order entry window's client
    // width (on the screen's width when that window is not loaded), with the default size in
    // twips; gives it the house style and the main window's icon.
    void PlaceOnMainWindow(int widthTw, int heightTw);
    // Widens the window to its list's columns where the screen has room (see ReportWindowRect),
    // then restores the saved position, size and grid layout and remembers the geometry that
    // results.
    void FinishLoad();

    // Adds a control (with an optional caption label before it) to the top panel, left of the
    // buttons.
    void AddFilter(QWidget* w, const QString& caption = QString());
    // Takes a button off the top panel's row, for a report that puts it elsewhere.
    void TakeFromTop(QWidget* w);
    // Adds another panel below the top panel (for a second row of filters); the panel takes the
    // window's width.
    shell::SSPanel* AddTopPanel(const QString& name);
    // Hides the print and export buttons and switches F7 and F8 off.
    void SetPrintable(bool on);
    bool Printable() const { return printable_; }

    // ---- hooks ----
    virtual void QueryReport() {}
    virtual void PrintReport() {}
    // Exports spList to a spreadsheet file with the sheet name "Sheet1", without the columns
    // withheld from the user.
    virtual void ExportReport();
    // Columns of spList that a right or an option hides from the user (prices hidden from a
    // customer, purchase prices): hidden on screen and never written into an exported file.
    void Withhold(const QList<int>& cols);
    const QList<int>& WithheldColumns() const { return withheld_; }
    // The control F3 puts the focus into; nothing when nullptr.
    virtual QWidget* FirstFilter() { return nullptr; }
    // After the user changed the width of column col: writes it to the layout file.
    virtual void SaveColWidth(int col);
    // The right mouse button on the list: the grid settings menu with its subtotal entries.
    virtual void ShowListMenu();

    // Ends an open edit of spList as leaving its cell does: the editor's text goes into the cell
    // and the window's handling of the ended edit (a check, a store) runs now, on the row the edit
    // was in, before a command reads again, prints, exports or closes. False when that handling
    // refused the edit (RefuseEdit): the command stops. A command of the window's own calls it first.
    bool EndListEdit();
    // What every command of the window passes first: EndListEdit when the user has typed into the
    // open cell; otherwise the handling of an edit ended and not yet handled runs now. An editor
    // opened on arrival and not typed into stays open.
    bool EndChangedListEdit();
    // Called by a window's handling of an ended edit of spList that did not take the edit (a
    // price refused or not stored).
    void RefuseEdit() { editRefused_ = true; }

    // After a fill: widens each shown column of spList whose heading or cells need more room than
    // the column has, to what they need, so that no text is cut short and no number shows ###;
    // a column never becomes wider than the list shows at once (the window's width where it is
    // not shown yet). Columns are never narrowed, and the layout file keeps the user's widths. A list
    // of more than 2,000 rows is measured at its first and last thousand rows.
    void FitListColumns();

    // Prints spList through the print service with this window's name as the section of its
    // print set-up; the margins (inches) and orientation (1 portrait, 2 landscape) are defaults.
    bool PrintList(const QString& title, const QString& headLeft, const QString& headCenter, int orientation,
                   double left, double right, double top, double bottom, const QString& footText = QString());

    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The print service every printing of the window goes through.
    grid::cFpPreview* Preview();

    shell::SSPanel* pnlTop = nullptr;  // raised: takes the order book's colour where a report sets one
    QFrame* pnlList = nullptr;
    grid::SpreadGrid* spList = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnExcel = nullptr;
    QPushButton* btnClose = nullptr;

  private:
    // The width the window needs to show every shown column of spList.
    int ListFitWidth() const;
    // The order entry window, when it is loaded, and the screen the report opens on.
    static QWidget* MainWindow();
    static const QScreen* Screen();

    QSize design_;
    QVBoxLayout* panels_ = nullptr;
    QHBoxLayout* filters_ = nullptr;
    std::unique_ptr<grid::cFpPreview> preview_;
    QRect loaded_;
    QList<int> withheld_;
    bool printable_ = true;
    bool editRefused_ = false;
};

// Closes the open window of a report kind (its layout is saved as at any close) and loads a new
// one, so that each opening starts from the window's defaults.
template <class W, class... Args>
W* ReopenReport(QPointer<W>& slot, Args&&... args) {
    if (slot) {
        W* old = slot.data();
        old->close();
        delete old;
    }
    slot = new W(std::forward<Args>(args)...);
    return slot.data();
}

}  // namespace reports
