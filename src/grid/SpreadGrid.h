#pragma once
// The program's spreadsheet grid: every list of the system is one. A QTableView over its own
// SheetModel, driven by the verbs the windows use: columns and rows count from 1, column 0 is
// the row-header column, row 0 the heading row (further heading rows kHeaderRow + n), -1 means
// every column or row.
//
// Property access works on the current range chosen by Col, Row (and Col2, Row2 with BlockMode):
//     grid->setCol(9); grid->setRow(-1); grid->setLock(true);    // lock column 9, all rows
// A setting made on a column also holds for rows added later.
//
// Events (Qt signals; arguments passed by reference may be changed by a directly connected
// handler):
//   Click(Col, Row), DblClick(Col, Row)      Row 0 for a heading, Col 0 for a row heading
//   Change(Col, Row)                         after the user changed a cell, and whenever a formula
//                                            cell's result changes (also through code's writes)
//   EditMode(Col, Row, Mode, ChangeMade)     Mode 1 when editing of a cell begins; Mode 0 after the
//                                            editor has closed and the model holds the new text,
//                                            raised from the event loop (never inside the editor's
//                                            own call stack), so a handler may open modal windows
//   ButtonClicked(Col, Row, ButtonDown)      a button cell pressed (0), a check box changed (1
//                                            checked, 0 cleared), also when code changes it
//   LeaveCell(Col, Row, NewCol, NewRow, Cancel)  before the user moves the active cell; Cancel
//                                            keeps it (a handler may put it elsewhere with
//                                            SetActiveCell). Moves made by code raise no LeaveCell.
//   ColWidthChange(Col1, Col2)               after the user dragged column borders
//   KeyDown(KeyCode, Shift), KeyPress(KeyAscii), KeyUp(KeyCode, Shift)
//                                            from the grid and from an open cell editor; KeyCode
//                                            or KeyAscii set to 0 swallows the key
//   MouseDown(Button, Shift, X, Y), MouseUp(...)  X, Y in twips from the grid's top left
//   BeforeUserSort(Col, State, DefaultAction), AfterUserSort(Col)  around a sort by a heading
//                                            click (UserColAction 1); DefaultAction 0 skips it
//   BlockSelected(Col, Row, Col2, Row2)      after the user selected a block with the mouse
//   Advance(AdvanceNext)                     an arrow key pressed past the last or first row
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPointer>
#include <QTableView>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "grid/SheetModel.h"

namespace grid {

class SpreadDelegate;
class SpreadHeader;

// Operation modes.
enum OperationModeCode : int {
    kOpNormal = 0,
    kOpReadOnly = 1,
    kOpRowMode = 2,
    kOpSingleSelect = 3,
    kOpMultiSelect = 4,
    kOpExtendedSelect = 5,
};

class SpreadGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(qlonglong ShadowColor READ ShadowColorValue WRITE setShadowColorValue)
  public:
    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    SheetModel* Model() const { return model_; }

    // ---- the current range ----
    int Col() const { return col_; }
    void setCol(int v) { col_ = v; }
    int Row() const { return row_; }
    void setRow(int v) { row_ = v; }
    int Col2() const { return col2_; }
    void setCol2(int v) { col2_ = v; }
    int Row2() const { return row2_; }
    void setRow2(int v) { row2_ = v; }
    bool BlockMode() const { return blockMode_; }
    void setBlockMode(bool v) { blockMode_ = v; }

    // ---- size ----
    int MaxRows() const { return model_->MaxRows(); }
    void setMaxRows(int n);
    int MaxCols() const { return model_->MaxCols(); }
    void setMaxCols(int n);
    int DataRowCnt() const { return model_->DataRowCnt(); }
    int DataColCnt() const { return model_->DataColCnt(); }
    int ColHeaderRows() const { return model_->ColHeaderRows(); }
    void setColHeaderRows(int n);

    // ---- the active cell ----
    int ActiveCol() const;
    int ActiveRow() const;
    void SetActiveCell(int col, int row);
    int TopRow() const;
    void setTopRow(int row);
    int LeftCol() const;
    void setLeftCol(int col);

    // ---- contents ----
    // Numbers are written as their plain text.
    void SetText(int col, int row, const QVariant& value);
    // The cell's text into value; false when the cell lies outside the grid.
    bool GetText(int col, int row, QVariant& value) const;
    QString Text() const;  // of (Col, Row)
    void setText(const QString& v);
    QString Value() const { return Text(); }
    void setValue(const QString& v) { setText(v); }
    QString Formula() const;
    void setFormula(const QString& v);
    // Automatic recalculation of formulas; switching it on recalculates them all.
    bool AutoCalc() const { return model_->AutoCalc(); }
    void setAutoCalc(bool on) { model_->SetAutoCalc(on); }
    // Change signals of cell values (repaints, Change of formula cells) wait until the outermost
    // group ends: one repaint per written row, one Change per formula cell whose result is then
    // another than before the group (see SheetModel::BeginChangeGroup).
    void BeginChangeGroup() { model_->BeginChangeGroup(); }
    void EndChangeGroup() { model_->EndChangeGroup(); }
    int GetRefStyle() const { return model_->RefStyle(); }
    void SetRefStyle(int style) { model_->SetRefStyle(style); }

    // ---- cell attributes of the current range ----
    bool Lock() const { return attr(Attr::Lock).toBool(); }
    void setLock(bool v) { setAttr(Attr::Lock, v); }
    int BackColor() const { return attr(Attr::BackColor).toInt(); }
    void setBackColor(int v) { setAttr(Attr::BackColor, v); }
    int ForeColor() const { return attr(Attr::ForeColor).toInt(); }
    void setForeColor(int v) { setAttr(Attr::ForeColor, v); }
    bool FontBold() const { return attr(Attr::FontBold).toBool(); }
    void setFontBold(bool v) { setAttr(Attr::FontBold, v); }
    bool FontItalic() const { return attr(Attr::FontItalic).toBool(); }
    void setFontItalic(bool v) { setAttr(Attr::FontItalic, v); }
    bool FontUnderline() const { return attr(Attr::FontUnderline).toBool(); }
    void setFontUnderline(bool v) { setAttr(Attr::FontUnderline, v); }
    bool FontStrikethru() const { return attr(Attr::FontStrikethru).toBool(); }
    void setFontStrikethru(bool v) { setAttr(Attr::FontStrikethru, v); }
    // In points; the grid's own font size where nothing is set.
    double FontSize() const;
    void setFontSize(double v) { setAttr(Attr::FontSize, v); }
    QString FontName() const;
    void setFontName(const QString& v) { setAttr(Attr::FontName, v); }
    int CellType() const { return attr(Attr::CellType).toInt(); }
    void setCellType(int v) { setAttr(Attr::CellType, v); }
    int TypeNumberDecPlaces() const { return attr(Attr::TypeNumberDecPlaces).toInt(); }
    void setTypeNumberDecPlaces(int v) { setAttr(Attr::TypeNumberDecPlaces, v); }
    bool TypeNumberShowSep() const { return attr(Attr::TypeNumberShowSep).toBool(); }
    void setTypeNumberShowSep(bool v) { setAttr(Attr::TypeNumberShowSep, v); }
    double TypeNumberMax() const { return attr(Attr::TypeNumberMax).toDouble(); }
    void setTypeNumberMax(double v) { setAttr(Attr::TypeNumberMax, v); }
    double TypeNumberMin() const { return attr(Attr::TypeNumberMin).toDouble(); }
    void setTypeNumberMin(double v) { setAttr(Attr::TypeNumberMin, v); }
    bool TypeNegRed() const { return attr(Attr::TypeNegRed).toBool(); }
    void setTypeNegRed(bool v) { setAttr(Attr::TypeNegRed, v); }
    int TypeHAlign() const { return attr(Attr::TypeHAlign).toInt(); }
    void setTypeHAlign(int v) { setAttr(Attr::TypeHAlign, v); }
    int TypeVAlign() const { return attr(Attr::TypeVAlign).toInt(); }
    void setTypeVAlign(int v) { setAttr(Attr::TypeVAlign, v); }
    QString TypeButtonText() const { return attr(Attr::TypeButtonText).toString(); }
    void setTypeButtonText(const QString& v) { setAttr(Attr::TypeButtonText, v); }
    int TypeButtonTextColor() const { return attr(Attr::TypeButtonTextColor).toInt(); }
    void setTypeButtonTextColor(int v) { setAttr(Attr::TypeButtonTextColor, v); }
    // Maximum number of characters the user can type into a text cell (0: no limit).
    int TypeMaxEditLen() const { return attr(Attr::TypeMaxEditLen).toInt(); }
    void setTypeMaxEditLen(int v) { setAttr(Attr::TypeMaxEditLen, v); }
    // A line of this colour down the right edge of the cells (-1: none), drawn also where the
    // grid shows no grid lines.
    int BorderRightColor() const { return attr(Attr::BorderRightColor).toInt(); }
    void setBorderRightColor(int v) { setAttr(Attr::BorderRightColor, v); }
    QString CellTag() const { return attr(Attr::CellTag).toString(); }
    void setCellTag(const QString& v) { setAttr(Attr::CellTag, v); }

    // ---- columns and rows ----
    // Widths in the grid's character units, heights in points; row 0 is the heading row.
    double ColWidth(int col) const { return model_->ColWidth(col); }
    void SetColWidth(int col, double width) { model_->SetColWidth(col, width); }
    double RowHeight(int row) const { return model_->RowHeight(row); }
    void SetRowHeight(int row, double height) { model_->SetRowHeight(row, height); }
    bool ColHidden() const { return model_->ColHidden(col_); }  // of Col
    void setColHidden(bool v) { model_->SetColHidden(col_, v); }
    bool RowHidden() const { return model_->RowHidden(row_); }  // of Row
    void setRowHidden(bool v) { model_->SetRowHidden(row_, v); }
    int ColMerge() const { return model_->ColMerge(col_); }  // of Col
    void setColMerge(int mode) { model_->SetColMerge(col_, mode); }
    QString ColId() const { return model_->ColId(col_); }  // of Col
    void setColId(const QString& id) { model_->SetColId(col_, id); }
    int GetColFromID(const QString& id) const { return model_->GetColFromID(id); }
    // Pixel sizes of the units (for layout code and tests).
    int ColWidthToPixels(double width) const;
    double PixelsToColWidth(int px) const;
    int RowHeightToPixels(double height) const;
    // A row's height as shown, in pixels (row 0 and kHeaderRow + n for heading rows): its own
    // height, or the height the font size set on the grid (or on the heading row) needs where
    // that is more.
    int RowPixels(int row) const;

    // ---- structure ----
    void InsertRows(int row, int count);
    void DeleteRows(int row, int count);
    void InsertCols(int col, int count);
    void DeleteCols(int col, int count);
    void MoveColRange(int first, int last, int dest);
    // Inserts one empty row before each of the given rows, numbered as before the call, and grows
    // MaxRows by their count, in one pass (SheetModel::InsertRowsBefore).
    void InsertRowsBefore(const std::vector<int>& rows);
    void AddCellSpan(int col, int row, int numCols, int numRows) { model_->AddCellSpan(col, row, numCols, numRows); }
    void RemoveCellSpan(int col, int row) { model_->RemoveCellSpan(col, row); }
    int SearchRow(int row, int startCol, int endCol, const QString& text, int flags) const {
        return model_->SearchRow(row, startCol, endCol, text, flags);
    }
    int SearchCol(int col, int startRow, int endRow, const QString& text, int flags) const {
        return model_->SearchCol(col, startRow, endRow, text, flags);
    }

    // ---- drawing and behaviour ----
    bool ReDraw() const { return redraw_; }
    void setReDraw(bool on);
    void Refresh();
    bool RowHeadersShow() const { return rowHeadersShow_; }
    void setRowHeadersShow(bool v);
    bool ColHeadersShow() const { return colHeadersShow_; }
    void setColHeadersShow(bool v);
    int GrayAreaBackColor() const { return grayArea_; }
    void setGrayAreaBackColor(int v);
    int OperationMode() const { return opMode_; }
    void setOperationMode(int v);
    bool EditModePermanent() const { return editPermanent_; }
    void setEditModePermanent(bool v);
    bool EditModeReplace() const { return editReplace_; }
    void setEditModeReplace(bool v) { editReplace_ = v; }
    // Tab and Shift+Tab move the active cell to the next or previous cell that takes input; past
    // the last one (or before the first) Advance is raised and the focus leaves the grid unless a
    // handler has moved it. Off: Tab moves the focus out of the grid.
    bool ProcessTab() const { return processTab_; }
    void setProcessTab(bool v) { processTab_ = v; }
    // Enter moves the active cell to the next cell that takes input, as Tab does with ProcessTab
    // (on the last one it stores the entry and stays). Off: to the next column, after the last
    // column to the first column of the next row.
    bool EnterToNextInput() const { return enterToNextInput_; }
    void setEnterToNextInput(bool v) { enterToNextInput_ = v; }
    bool NoBeep() const { return noBeep_; }
    void setNoBeep(bool v) { noBeep_ = v; }
    int UserColAction() const { return userColAction_; }
    void setUserColAction(int v) { userColAction_ = v; }
    bool DAutoCellTypes() const { return dAutoCellTypes_; }
    void setDAutoCellTypes(bool v) { dAutoCellTypes_ = v; }
    int TextTip() const { return textTip_; }
    void setTextTip(int v) { textTip_ = v; }
    int SelBackColor() const { return selBack_; }
    void setSelBackColor(int v);
    int SelForeColor() const { return selFore_; }
    void setSelForeColor(int v);
    int ShadowColor() const { return shadowColor_; }
    void setShadowColor(int v);
    int ShadowText() const { return shadowText_; }
    void setShadowText(int v);
    int BackColorStyle() const { return backColorStyle_; }
    void setBackColorStyle(int v) { backColorStyle_ = v; }
    int SelectBlockOptions() const { return selectBlockOptions_; }
    void setSelectBlockOptions(int v) { selectBlockOptions_ = v; }
    int AppearanceStyle() const { return appearanceStyle_; }
    void setAppearanceStyle(int v) { appearanceStyle_ = v; }
    int CursorType() const { return cursorType_; }
    void setCursorType(int v) { cursorType_ = v; }
    // Grey lines between the cells (on by default).
    bool GridShowLines() const { return gridLines_; }
    void setGridShowLines(bool on);
    int CursorStyle() const { return cursorStyle_; }
    void setCursorStyle(int v);
    void SetOddEvenRowColor(int oddBack, int oddFore, int evenBack, int evenFore) {
        model_->SetOddEvenRowColor(oddBack, oddFore, evenBack, evenFore);
    }
    void GetOddEvenRowColor(int* oddBack, int* oddFore, int* evenBack, int* evenFore) const {
        model_->GetOddEvenRowColor(oddBack, oddFore, evenBack, evenFore);
    }
    // The grid's keyboard actions (0 clear, 1 edit, 2 pop-up); key 0 removes an action's key.
    void SetActionKey(int action, bool shift, bool ctrl, int key);
    int ActionKey(int action) const;
    QString Tag() const { return tag_; }
    void setTag(const QString& v) { tag_ = v; }

    qlonglong ShadowColorValue() const { return shadowColor_; }
    void setShadowColorValue(qlonglong v) { setShadowColor(int(v)); }

    // ---- editing ----
    bool IsEditing() const { return bool(editor_); }
    // Opens the editor on the active cell (when the cell can be edited).
    void StartEdit();
    // Edits the active cell in place (F2, a double click): its editor shows the value with the
    // caret after it, and the keys edit that value. An editor open on the value as the cell was
    // reached turns to editing it in place.
    void EditInPlace();
    // Writes an open editor's text into its cell and closes it (EditMode 0 follows).
    void EndEdit();
    // Closes an open editor without writing.
    void CancelEdit();
    QWidget* Editor() const { return editor_; }
    // Runs the queued events (EditMode 0 and the reopening of the editor) now.
    void FlushEvents();

    // ---- used by the delegate and the headers ----
    bool CellSelected(int col, int row) const;
    bool IsActiveCell(int col, int row) const;
    QFont CellFont(const CellLook& look) const;
    // The width of text in font, as QFontMetrics(font).horizontalAdvance gives it. The widths are
    // kept by font and text: a list shows the same dates, names and numbers on many rows and
    // paints them again on every scroll, and measuring a text costs as much as drawing it. The
    // kept widths go when the grid's font changes and when they grow many.
    int TextAdvance(const QFont& font, const QString& text) const;
    void EditorKey(QKeyEvent* e, bool* handled);
    void EditorFocusOut(QFocusEvent* e);
    void EditorInputMethod(QInputMethodEvent* e);
    // A mouse event on the open editor; true when the grid has taken it.
    bool EditorMouse(QMouseEvent* e);
    // While the editor shows the value as the cell was reached, selects all of it, so that what
    // the user puts in next replaces it whatever happened to the selection meanwhile (a loss of
    // the focus clears it).
    void TypeOver();
    void HeaderPressed(Qt::Orientation o, QMouseEvent* e);
    void HeaderDoubleClicked(Qt::Orientation o, QMouseEvent* e);
    void HeaderResized(int firstSection, int lastSection);

  signals:
    void Click(int Col, int Row);
    void DblClick(int Col, int Row);
    void Change(int Col, int Row);
    void EditMode(int Col, int Row, int Mode, bool ChangeMade);
    void ButtonClicked(int Col, int Row, int ButtonDown);
    void LeaveCell(int Col, int Row, int NewCol, int NewRow, bool& Cancel);
    void ColWidthChange(int Col1, int Col2);
    void KeyDown(int& KeyCode, int Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int Shift);
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void BeforeUserSort(int Col, int State, int& DefaultAction);
    void AfterUserSort(int Col);
    void BlockSelected(int BlockCol, int BlockRow, int BlockCol2, int BlockRow2);
    void Advance(bool AdvanceNext);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool focusNextPrevChild(bool next) override;

  private:
    QVariant attr(Attr a) const;
    void setAttr(Attr a, const QVariant& v);
    // A move of the active cell asked for by the user: commits an open editor, raises LeaveCell
    // and moves unless cancelled.
    void UserMove(int col, int row);
    void MoveActive(int col, int row);  // without events
    void Navigate(int key, int shift);
    // The next (or previous) cell after the active one that takes input: visible, unlocked, an
    // edit or number cell, left to right and then the next row.
    bool NextInputCell(bool next, int* col, int* row) const;
    // A Tab move: true when it moved the active cell or the focus.
    bool TabMove(bool next);
    // The pixels a row needs for a font size set on the grid (data rows) or on heading row h.
    int FontRowPixels(int headingRow) const;
    // Opens the editor on the active cell: with text, holding it (a typed key); otherwise showing
    // the cell's value, to be typed over (replace) or edited in place.
    void StartEditWith(const QString& text, bool replace);
    void EditInPlaceAt(int col, int row);
    void CommitEditor(bool write);
    void Queue(std::function<void()> f);
    void QueueReopen();
    void ReopenEditor();
    bool CanEditMode() const { return opMode_ == kOpNormal; }
    void SyncLayout();
    void OnCheckStateChanged(int col, int row, bool checked);
    void OnFormulaValueChanged(int col, int row);
    void OnColWidthSet(int col);
    float TwipsX(int px) const;
    float TwipsY(int py) const;
    QModelIndex IndexOf(int col, int row) const;
    void EmitMouse(bool down, QMouseEvent* e, QWidget* from);
    void UserSort(int col);
    void ClearBlock();
    int NextVisibleCol(int col, int step) const;
    int NextVisibleRow(int row, int step) const;

    SheetModel* model_;
    SpreadDelegate* delegate_;
    SpreadHeader* hHeader_;
    SpreadHeader* vHeader_;
    QWidget* corner_ = nullptr;

    int col_ = 1, row_ = 1, col2_ = 1, row2_ = 1;
    bool blockMode_ = false;
    int activeCol_ = 1, activeRow_ = 1;
    unsigned placements_ = 0;  // SetActiveCell calls: a queued move of the user's yields to one

    bool scrollOnShow_ = false;  // the active cell was set while hidden: scroll to it once shown
    bool redraw_ = true;
    bool layoutDirty_ = false;
    bool syncAtBatchEnd_ = true;  // false while a batch ends with no layout change to apply
    bool syncing_ = false;
    bool rowHeadersShow_ = true, colHeadersShow_ = true;
    int grayArea_ = 0xC0C0C0;
    int opMode_ = kOpNormal;
    bool editPermanent_ = false, editReplace_ = false, noBeep_ = false, dAutoCellTypes_ = true;
    bool processTab_ = false;
    bool enterToNextInput_ = false;
    int userColAction_ = 0, textTip_ = 0;
    int selBack_ = 0xC0C0C0, selFore_ = 0;
    bool selForeSet_ = false;
    int shadowColor_ = RGB(240, 240, 240), shadowText_ = 0;
    int backColorStyle_ = 0, selectBlockOptions_ = 15, appearanceStyle_ = 1, cursorType_ = 0, cursorStyle_ = 1;
    int actionKeys_[3] = {0, 0, 0};
    bool gridLines_ = true;
    QString tag_;
    double charPx_ = 7;

    // TextAdvance's widths, by font (a list shows one or two: its plain and its bold cells).
    struct FontAdvances {
        QFont font;
        QFontMetrics fm;
        QHash<QString, int> widths;
    };
    mutable std::vector<std::unique_ptr<FontAdvances>> advances_;
    mutable qsizetype advanceCount_ = 0;

    // editing
    QPointer<QWidget> editor_;
    int editCol_ = 0, editRow_ = 0;
    bool pointRefused_ = false;  // a number cell refused the point key; the digits after it too
    // The open editor shows the cell's value as the cell was reached, to be typed over: nothing
    // has been changed in it, and it was not opened in place.
    bool editFresh_ = false;
    QString editOrig_;
    bool closingEditor_ = false;
    std::deque<std::function<void()>> pending_;
    bool flushScheduled_ = false;
    bool flushing_ = false;
    bool reopenQueued_ = false;

    // sorting and blocks
    int lastSortCol_ = 0;
    bool lastSortAscending_ = false;
    bool dragging_ = false;
    int anchorCol_ = 0, anchorRow_ = 0;
    int blockCol1_ = 0, blockRow1_ = 0, blockCol2_ = 0, blockRow2_ = 0;
    bool blockActive_ = false;
};

// A change group of a grid for the life of a scope.
class ChangeGroupGuard {
  public:
    explicit ChangeGroupGuard(SpreadGrid* grid) : grid_(grid) {
        if (grid_) grid_->BeginChangeGroup();
    }
    ~ChangeGroupGuard() {
        if (grid_) grid_->EndChangeGroup();
    }
    ChangeGroupGuard(const ChangeGroupGuard&) = delete;
    ChangeGroupGuard& operator=(const ChangeGroupGuard&) = delete;

  private:
    QPointer<SpreadGrid> grid_;
};

}  // namespace grid
