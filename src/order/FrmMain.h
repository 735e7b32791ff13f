#pragma once
// The order entry window, the main window of a signed-in session. The sign-in window shows it
// once the user is verified; it works on the session state the sign-in filled and on the session
// connection, which it owns from then on. Closing it (after its question) closes the connection
// and every other window, which ends the program.
//
// Layout (positions in twips, converted at the screen's resolution): the order kind, buttons and
// header at the top left (pnlTop, the delivery panel pnlTop2 below it when switched on), the line
// grid spDetail (pnlList) with the totals grid spTotal (pnlBottom) under it, and on the right
// (pnlRight) the notice list spNotice and the order list spMaster with its filters.
//
// The rules live in plain classes: StartupOptions (options and subscriber switches), OrderGrids
// (the grids' design), LineNavigation (keys and cell moves of the line grid), OrderSql (the
// statements) and OrderLines (filling the line grid). The window wires them.
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "db/Action.h"
#include "db/Recordset.h"
#include "order/CreditClosing.h"
#include "order/LineNavigation.h"
#include "order/OrderHeader.h"
#include "order/OrderLines.h"
#include "order/OrderSql.h"
#include "order/StartupOptions.h"
#include "shell/ProgramEnd.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;

namespace grid {
class SpreadGrid;
class cFpPreview;
}
namespace shell {
class SSPanel;
}
namespace platform {
class AppError;
}
namespace db {
class ServerProbe;
}
namespace controls {
class DateBoxBase;
class YQText;
class YQTerm;
class ucFindBox;
}  // namespace controls

namespace order {

class FrmMain : public QMainWindow, public shell::OpenEditWindow {
    Q_OBJECT
  public:
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    // The program's end stores the window's open edit as every command does (WriteOpenEdit).
    bool StoreOpenEdit() override { return WriteOpenEdit(); }

    // The window's icon, which every window of the program takes when it loads.
    static QIcon MainIcon();

    // ---- controls ----
    grid::SpreadGrid* spDetail() const { return spDetail_; }
    grid::SpreadGrid* spMaster() const { return spMaster_; }
    grid::SpreadGrid* spNotice() const { return spNotice_; }
    grid::SpreadGrid* spTotal() const { return spTotal_; }
    QFrame* pnlTop() const { return pnlTop_; }
    QFrame* pnlTop2() const { return pnlTop2_; }
    QFrame* pnlList() const { return pnlList_; }
    QFrame* pnlBottom() const { return pnlBottom_; }
    QFrame* pnlRight() const { return pnlRight_; }
    QPushButton* optOrdType(int i) const { return optOrdType_[size_t(i)]; }
    QPushButton* optState(int i) const { return optState_[size_t(i)]; }
    QPushButton* btnNew() const { return btnNew_; }
    QPushButton* btnOrdCopy() const { return btnOrdCopy_; }
    QPushButton* btnRecDelDetail() const { return btnRecDelDetail_; }
    QPushButton* btnRecDel() const { return btnRecDel_; }
    QPushButton* btnSmart() const { return btnSmart_; }
    QPushButton* btnQuery() const { return btnQuery_; }
    shell::SSPanel* lblCode() const { return lblCode_; }
    shell::SSPanel* pnlLabel(int i) const;
    shell::SSPanel* pnlTot(int i) const { return pnlTot_[size_t(i)]; }
    shell::SSPanel* pnlTitle() const { return pnlTitle_; }
    shell::SSPanel* pnlCust() const { return pnlCust_; }
    shell::SSPanel* pnlInfo(int i) const { return pnlInfo_[size_t(i)]; }
    shell::SSPanel* lblOrdTime() const { return lblOrdTime_; }
    controls::DateBoxBase* hdField(int i) const { return hdField_[size_t(i)]; }
    controls::YQText* htField(int i) const { return htField_[size_t(i)]; }
    controls::YQTerm* hmDate() const { return hmDate_; }
    controls::ucFindBox* fbCust() const { return fbCust_; }
    QComboBox* cmbSort() const { return cmbSort_; }
    QComboBox* cboDateType() const { return cboDateType_; }
    QComboBox* cboField1() const { return cboField1_; }
    QComboBox* cmb_ack_del_type() const { return cmbAckDelType_; }
    QComboBox* cmb_ack_ship_type() const { return cmbAckShipType_; }
    QScrollBar* scrSizeControl() const { return scrSizeControl_; }

    QAction* mnuLedger() const { return mnuLedger_; }
    QAction* mnuCngPwd() const { return mnuCngPwd_; }
    QAction* mnuNewCust() const { return mnuNewCust_; }
    QAction* mnuHanBreak() const { return mnuHanBreak_; }
    QAction* mnuHomePage() const { return mnuHomePage_; }
    QAction* mnuSupport() const { return mnuSupport_; }
    QAction* mnuReInst() const { return mnuReInst_; }
    QAction* mnuAboutVX() const { return mnuAboutVX_; }
    QAction* mnuShortageProduct() const { return mnuShortageProduct_; }
    QAction* mnuOrdRoot() const;
    QAction* mnuExit() const { return mnuExit_; }

    // ---- window state shared by the parts of the window ----
    int m_ordPart = 0;
    bool m_gridExpanded = false;
    int m_custTaxMode = -1;
    bool m_custTaxModeUnread = false;
    long m_failedBeforeStart = 0;  // the session's failed statements when the window began  // the read at start failed: read again before a line is written
    bool m_isDovraList = false;
    bool m_lockPastOrders = false;
    int m_lastModifyMinVer = 0;
    int m_lastSplitValue = 0;
    int m_lineRemarkMax = 0;  // characters a line's remark column holds (0: not known)
    bool m_textLimitsRead = false;  // the text columns' sizes were read
    double m_openOrdersAmt = 0;
    double m_remainCredit = 0;
    int m_ordRoute = 1;
    bool m_skipStateClick = false;
    bool m_draftStateStored = false;  // the order was just sent back to draft: the click need not write it again
    bool m_settingState = false;
    bool m_settingCustFromList = false;
    bool m_followingList = false;     // the list is refilled under the shown order: no order is shown anew
    bool m_listUnderShownOrder = false;  // a reread fills the list again: its rows show no order meanwhile
    int m_listPressRow = 0;           // the list's active row when the mouse was last pressed on it
    QTimer* m_listFollow = nullptr;  // the pause before the list row follows (FollowListRowLater)
    int m_listFollowRetries = 0;     // follow reads refused in a row
    static constexpr int kListFollowRetries = 3;
    bool m_changingCust = false;
    bool m_loadingHeader = false;
    // Load is running: the window sets itself up (its state button among it).
    bool m_starting = false;
    bool m_inClosingTime = false;
    // Within one edit of the line grid (depth > 0) the closing-time check and whether the
    // customer has an ordering login are read once: the answers are kept until the edit's
    // handling ends.
    int m_actionDepth = 0;
    std::optional<bool> m_actionClosed;
    std::optional<bool> m_actionHasLogin;
    // The guard's reads of the edit, made in one statement when it begins (none when that read
    // failed: each value is then read on its own).
    std::optional<LineGuardReads> m_actionReads;
    bool CustomerHasLogin();
    // Whether the subscriber is in the column-lock and the one-id lists of the configuration,
    // asked several times in one edit of the line grid (each new row, the save, the state
    // checks): within the edit the lists are looked up once.
    mutable std::optional<bool> m_actionColumnLock;
    mutable std::optional<bool> m_actionOneId;
    bool ColumnLockSubscriber() const;
    long m_smsSentOrdNo = 0;
    QString m_oldDelDate;
    // The dates a new order shows were read from the server (see NewOrderDatesRead).
    bool m_newOrderDatesRead = false;
    WindowOptions m_opt;  // SMS account, time stamping, the slip quantity limit
    NavKeys m_keys;       // m_enterPressed, m_upFromInputRow

    // The shown order's number: the numeric value of lblCode's caption (0: none).
    long ShownOrdNo() const;
    // What the line load and the input row depend on, from the session and the window.
    LineLoadContext LineContext() const;

    // ---- start-up, grids and layout ----
    void InitOrderGrids();
    void GetLoginUserInfo();
    // The line grid widened over the right-hand panel, or back.
    void ToggleGridExpanded();

    // ---- order list ----
    void Refresh_Sheet_mst();
    void btnQuery_Click();
    void AddListTotalRow();
    // The list's rows of the period, with the total and subtotal rows; no order is chosen.
    // False when the list's read failed (the follow's read leaves the list as it was then).
    bool FillOrderList();
    // The list row of the shown order follows what line writes stored (its lines, amount, state)
    // once the user has paused for kListFollowMs: one read of that row for a run of line actions,
    // made outside the actions' own time; the whole list is read again only when the order enters
    // or leaves it. Nothing is read while the server is out of reach. FlushListFollow makes a
    // waiting read at once.
    static constexpr int kListFollowMs = 500;
    // The pause itself; tests shorten it to keep a box open past it in little time.
    static int gListFollowMs;
    void FollowListRowLater();
    void FlushListFollow();
    bool ListFollowPending() const;
    void FollowStoredListRow();
    // A follow read that failed is made again after the pause, a few times at most.
    void RetryListFollow();
    // The order list's row of an order (subtotal rows left out); 0 when it is not listed.
    int ListRowOf(long ordNo) const;
    OrderListParams ListParams() const;
    void SetListRow(int r, const db::Recordset& row, const db::RecordsetPtr& sites);

    // ---- order header ----
    void ShowOrder(long ordNo);
    void DispMaster(long ordNo);
    void ClearOrderHeader(long ordNo);
    QString GetServerDate();
    // A new order's dates from the server's date (the delivery date the next day for the
    // subscribers of that list); an empty date, a read that failed, leaves both boxes empty.
    void ShowNewOrderDates(const QString& serverDate);
    // True when the new order's dates shown come from a read of the server's date that answered;
    // otherwise the date is read now and shown. False when that read fails too (its box tells
    // it): nothing may be stored on empty dates.
    bool NewOrderDatesRead();
    void btnNew_Click();
    // Copies the receiver of order ordNo (picked in the recent-deliveries list) into the delivery
    // boxes and stores them to the shown order. False when its read or its write failed.
    bool input_htField(const QString& ordNo);

    // ---- lines ----
    void LoadOrderDetail();
    void AddBlankRow();
    QString GetDelStateName(int iCode) const;
    void SetLensButton(int row);
    int GetRowSeq(int row) const;

    // ---- order kind and state ----
    void optOrdType_Click(int index);
    // Selects the order-kind button, which raises its click also when it was selected.
    void SelectOrdType(int index);
    // storedState: the order's stored state as already read in this edit (null: read it now).
    bool IsReceiptClosed(int& state, const QString* storedState = nullptr);

    // ---- customer choice, writes, line entry, state, copy and deletion, printing ----
    // Staff choice of the order customer.
    void LoadOrderCustomer(const QString& code);
    void ApplyOrderCustomer();
    // Persistence.
    bool UpdateOrderField(const QString& field, const QString& value, bool quoted);
    // Several header columns in one statement: all of them are stored or none.
    bool UpdateOrderFields(const QStringList& fields, const QStringList& values, bool quoted);
    // Writes the filled rows first..last as new lines in one transaction (the first creating the
    // order when none is shown); seqs receives their line numbers. False, with the user told,
    // when they were not stored.
    bool InsertOrderLines(int first, int last, std::vector<long>& seqs);
    bool UpdateDetail(long nBillNo, long nBillSEQ, int Col, const QString& vNewValue, int Row);
    // Lines from a pick, quantities and prices.
    bool FillNextLineFromPick(QString& picked, int& row, QString& name);
    void SplitBoxQuantity(int row, int col);
    bool CheckAcceptQnt(const QString& code, const QString& qty, int row);
    void SaveStandardPrice(double& price, QString& code, int& kind);
    void SaveSpecialPrice(QString& startDate, double& amount, QString& code, QString& customer, int& kind);
    // Line entry, shipping kind, daycare centre, lens order and totals.
    void spDetail_EditMode(int Col, int Row, int Mode, bool ChangeMade);
    void spDetail_ButtonClicked(int Col, int Row, int ButtonDown);
    // The lens dialog of a line and the write of what it gave; true when stored.
    bool EditLensData(int row);
    void spDetail_Change(int Col, int Row);
    // State workflow.
    void optState_Click(int index);
    // Sets the shown order back to 작성 (stored and on the state buttons); false when refused.
    bool ResetStateToDraft();
    // The sizes of the order's text columns, for a write of a text: those read at sign-in, or,
    // where that read failed, read now (a text sent without them could be stored cut short).
    // False when they still cannot be read: the write is refused, and the action's box names the
    // read.
    bool TextLimitsRead();
    void ApplyTextLimits(const TextColumnLimits& limits);
    // The text as its column holds it: one longer is cut as typing would have cut it, and the cut
    // is said.
    static QString FitText(const QString& text, int limit);
    // The header texts among values cut to their columns (TextLimitsRead); false when the sizes
    // cannot be read.
    bool FitHeaderTexts(const QStringList& columns, QStringList& values);
    // Copy and deletion.
    void btnOrdCopy_Click();
    void btnRecDelDetail_Click();
    void btnRecDel_Click();
    // The deletions' work inside their actions; DeleteShownOrder is true when the order is gone.
    void DeleteShownLine(db::Action& action);
    bool DeleteShownOrder(db::Action& action);
    // The checks both deletions start with: an online order that is not closed yet (closedMsg
    // tells otherwise); and, once the order is known, a receipt closing or a locked past date,
    // each refused with its message.
    bool OnlineOrderDeletable(const QString& closedMsg);
    bool DeleteRefusedByState();
    // Printing and the detail view.
    void btnPrint_Click();
    void btnShowDetail_Click();
    // Credit and closing time.
    void GetOpenOrdersAmount(long& ordNo, double& result);
    void RefreshCredit(long& ordNo);
    void CheckOrderClosingTime(bool& bNotice, bool& result);
    void ReadOrderClosingTime(bool& bNotice, bool& result);
    // The reads of a line edit's guard in one statement (the login count for a customer's sign-in
    // only); nullopt when it failed.
    std::optional<LineGuardReads> ReadActionGuards(bool askLogin);
    // SMS notice and notices.
    void SendOrderSMS();
    void RefreshNotices();
    // Opens the notice of the list row; false when its text could not be read (the failed read
    // has said so).
    bool ShowNotice(long& row);
    // Header fields.
    void hdField_Change(int index);
    // A typed date the box refused: the box shows the order's date again.
    void hdField_Refused(int index);
    void htField_LostFocus(int index);
    void btnZipcode_Click();
    void fbCust_AfterFind(bool& Succ);
    void htField_KeyPress(int index, int& KeyAscii);
    // Window keys, menus and launches.
    void ApplyStaffMenus();
    void StartProdImageDownload();
    void ExportDetailToExcel();
    void ShowSpreadMenu(grid::SpreadGrid* sp);

    // Menu entries.
    void OnCngPwd();
    void OnReInst();
    void mnuLedger_Click();
    void mnuNewCust_Click();
    void mnuHanBreak_Click();
    void mnuHomePage_Click();
    void mnuSupport_Click();
    void mnuAboutVX_Click();
    void mnuShortageProduct_Click();
    void mnuOrdbook_Click(int index);
    void btnSmart_Click();

    // Ends an action of the window: its one box, and where the window may not show what is
    // stored (stored but not read again, or whether it was stored is unknown) the order and the
    // list are read again once the box is read.
    db::Action::Verdict FinishAction(db::Action& action);
    // Books the window's part of an action's end (the reread after an uncertain verdict) with the
    // outermost action, for an action the window ends some other way than FinishAction.
    void BookAftermath(db::Action& action);
    // An order the action under way has stored or may have stored (a new order, a copy): when the
    // action ends with a verdict that leaves the window behind, the window looks the order up
    // once the box is read and shows it when it is stored.
    void ShowAfterBox(long ordNo) { m_uncertainOrdNo = ordNo; }
    // An order that tables which cannot roll back kept in part (a header whose lines failed, an
    // order whose lines were deleted): once the box is read the window shows it while it is
    // stored, also when the list, which shows orders by their lines, does not.
    void ShowKeptAfterBox(long ordNo) { m_keptOrdNo = ordNo; }
    // An order the action under way may have deleted (its COMMIT's answer lost): when its box
    // could not tell, the window looks the order up once it reads again, and says what it found.
    void LookUpDeleteAfterBox(long ordNo) { m_uncertainDeleted = ordNo; }
    // The window is to read what is stored again (after a box that left it uncertain or behind)
    // and has not done so yet: it waits for the action's end, an open edit, a box, or the server.
    bool SettlePending() const { return m_reread.scheduled || m_reread.waiting; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void BuildMenus();
    void BuildControls();
    void ConnectGrids();
    // The totals grid under the lines takes the line grid's column widths, hidden columns, row
    // heading width and horizontal scroll, so each total stands under its column.
    void AlignTotalGrid();
    void Load();
    void AfterShow();
    void Unload();
    // Writes the edit still open in the window (the line grid's cell, the header box, date or
    // courier choice being edited) through the path of leaving it, with its checks. Every command
    // that reads again, prints, exports, copies, deletes, starts a new order, opens another
    // window or closes runs it first, by key as by button or menu. False when that write was
    // refused or failed: the command stops (the window stays open), its message said why.
    bool WriteOpenEdit();
    // The step every command of the window passes first (see platform::GuardCommands): writes
    // the edit still open, or handles a line edit ended and not yet handled. False when refused.
    bool WriteEditBeforeCommand();
    // A command of the user's as a slot: it runs once WriteOpenEdit has written the edit still
    // open, and not at all when that write is refused.
    std::function<void()> AfterOpenEdit(std::function<void()> command);
    // An edit the user has begun and not left: a line cell typed into, a header text changed, a
    // date being typed, a courier choice changed while it has the focus.
    bool EditOpen() const;
    bool HeaderTextOpen(int index) const;
    // A header text box changed by the user from what it showed as stored, and no longer holding
    // the stored text (for a new order: changed by the user at all).
    bool HeaderTextChanged(int index) const;
    // A courier choice other than the one it showed as stored.
    bool HeaderComboChanged(const QComboBox* combo) const;
    // The courier choices show what is stored (or, for a new order, its starting choice).
    void NoteCombosShown();
    // The program's own work (the list's follow read, a reread after an action's box) runs once
    // no action is under way and no edit is open: it never ends, stores or drops the user's edit,
    // it waits until the edit is left (looked at again every kEditWaitMs).
    void WhenEditLeft(std::function<void()> f);
    static constexpr int kEditWaitMs = 100;
    void ArrangePanels();
    void ApplySplitter(int value);
    void OnSplitterChange(int value);
    void spDetail_KeyDown(int& KeyCode, int Shift);
    void spDetail_KeyPress(int& KeyAscii);
    void spDetail_LeaveCell(int Col, int Row, int NewCol, int NewRow, bool& Cancel);
    void spDetail_DblClick(int Col, int Row);
    void spMaster_LeaveCell(int Col, int Row, int NewCol, int NewRow, bool& Cancel);
    void spMaster_Click(int Col, int Row);
    // The order of the list's row shown (for staff with the row's customer); a reread left for
    // later runs with it. rereadOnly: the row's order is shown already, only the reread runs.
    void ShowListRow(int row, bool rereadOnly);
    void lblCode_Change();
    void SetOrdNo(long ordNo);
    // The window shows no order (number 0, no lines, an empty header): where a failed read
    // leaves it unknown what the database holds.
    void ShowNoOrder();
    // A new order's header (ClearOrderHeader(0)); when it raised after a failed read, which has
    // told its box, the window shows no order.
    void ClearHeaderOrShowNone();
    // A subtotal or total row of the order list chosen: no order is shown, the header and the
    // totals are empty and nothing in the header takes input until an order or a new one is shown.
    void ShowNoListedOrder();
    void CloseLineEditor();
    // The header's key and focus handling of the text boxes and courier combos.
    void ConnectHeaderFields();
    void HeaderCombo_Focus(QComboBox* combo, bool entering);
    // Writes one header column of the shown order (UpdateOrderField). When the write is refused
    // or fails, the column's control shows the stored value again and the window says the change
    // was not saved (unless a box has said so already).
    bool WriteHeaderField(const QString& column, const QString& value, bool quoted);
    // The same for several columns written together (one statement, one box when it fails).
    bool WriteHeaderFields(const QStringList& columns, const QStringList& values, bool quoted);
    bool WriteHeaderFieldsIn(db::Action& action, const QStringList& columns, const QStringList& typed, bool quoted);
    // The control of a header column shows the value stored for the shown order, as the window
    // read or wrote it last.
    void ShowStoredHeaderField(const QString& column);
    // The header control of column shows value (a stored one, or one carried to another order).
    void ShowHeaderValue(const QString& column, const QString& value);
    // The value a header column's control shows, as the column stores it.
    QString ShownHeaderValue(const QString& column) const;
    // What a header column's control shows the user: a courier choice's text, a box's text; ""
    // for the state buttons.
    QString ShownHeaderText(const QString& column) const;
    // The value the shown order stores in a header column, read quietly; false when it cannot be
    // read (the server out of reach, no such order).
    bool ReadStoredHeader(const QString& column, QString& value);
    // A header change that was not stored: the columns' controls show the stored values again,
    // and the action's box says so, naming what the user typed there, unless the window's own
    // refusal has said why.
    void HeaderNotSaved(const QStringList& columns);
    // Line entry: puts the edited cell back; the product entry of a row; a row filled from one
    // picked record, priced as every picked line is; the refusals that end an edit.
    void PutCellBack(int col, int row);
    void PutRowBack(int row);
    // The edited cell of a stored line gave up typed for what is stored: the action's box says so.
    void NoteCellGivenUp(const QString& typed);
    bool LineWriteStored(long ordNo, const db::StatementOutcome& o);
    // A change not stored for a reason of the window's own: the action's box says it.
    void NotStoredBecause(const QString& message);
    void TellLineDeletedElsewhere();
    void ReshowOrderLater(long ordNo);
    // The shown order's lines are read again once the edit's handling has ended: a line was
    // stored under another number than the window expected.
    void RereadLinesLater(long ordNo);
    // The window's one pending settle: what it reads again once an action's box is read, the
    // order shown (ReshowOrderLater), or the list and the order (FinishAction after a verdict that
    // leaves the window behind), one run for both. created: an order the action may have stored
    // whose fate its box could not tell (a new order, a copy); deleted: one it may have deleted.
    // The settle runs once no action, open edit or box stands in its way. One that finds the server
    // away waits (waiting) until the server answers again: the next statement of any kind, or a
    // connect of the window's own made quietly while it is idle (AwaitServer).
    struct StoredReread {
        bool scheduled = false;
        bool waiting = false;
        bool list = false;
        long order = 0;
        long created = 0;
        long deleted = 0;
        long kept = 0;  // see ShowKeptAfterBox
        // The box the settle follows could not tell whether the change was stored: once it has
        // looked the change up the window says what it found.
        bool untold = false;
        // Where the user was when the settle was booked: the order shown, the new orders begun so
        // far, the customer the orders are written for (staff choose it) and the list (its
        // statement, with the period). The settle corrects the window only while the user is
        // still there.
        bool noted = false;
        long shownAt = 0;
        int newOrdersAt = 0;
        QString custAt;
        QString listAt;
    };
    StoredReread m_reread;
    long m_uncertainOrdNo = 0;  // see ShowAfterBox
    long m_uncertainDeleted = 0;  // see LookUpDeleteAfterBox
    long m_keptOrdNo = 0;       // see ShowKeptAfterBox
    // Waits for the server to answer again while a settle waits for it; the server's answer runs
    // the settle (ServerAnswersAgain).
    db::ServerProbe* m_serverProbe = nullptr;
    bool m_answerAwaited = false;  // a wait for the next statement answered is booked
    void AwaitServer();
    void ServerAnswersAgain();
    // Runs f once no action is under way, no edit is open, and no box or modal window is shown.
    void WhenQuiet(std::function<void()> f);
    // What the settle found of a change its box could not tell, said in one line; with the order
    // it concerns where the user has gone on from it.
    void SaySettled(bool stored, long ordNo = 0);
    // The list read again under the order ordNo, its row chosen: the list's last order is not shown
    // on the way and the focus stays where the user has it. False when it could not be read.
    bool FillListUnder(long ordNo);
    // A list row follow is to come for a write (m_followAwaited), and an action that wrote has
    // stored its change meanwhile (m_storedSinceFollow): a follow that cannot read says so.
    bool m_followAwaited = false;
    bool m_storedSinceFollow = false;
    void FollowDone();
    void FollowGivenUp(long ordNo);
    void AfterActionEnd(db::Action::Verdict v);
    void ScheduleStoredReread();
    // The user's 새 주문서 commands so far: a new order begun again shows order 0 as before.
    int m_userNewOrders = 0;
    // Notes where the user is, for the settle booked now (once per settle).
    void NoteSettleContext();
    // Whether the user has gone on from where the settle was booked: another order shown, another
    // new order begun, another list (customer or period).
    bool UserMovedOn(const StoredReread& r) const;
    bool ListMovedOn(const StoredReread& r) const;
    // The settle of a user who has gone on: the window stays as the user has it (the list is read
    // again only while it is the same list, under the order shown) and one line says what was
    // found, and of which order.
    void SettleElsewhere(const StoredReread& r);
    // What the user has typed in the header and not stored, by column and value as stored: the
    // texts (on a new order: every text typed), and on a new order the delivery date and the
    // courier choices changed from those it began with.
    QList<QPair<QString, QString>> TypedHeaderValues() const;
    // What was typed on a new order (order 0) whose first line the settle found stored with
    // another order number: shown and written on that order, as a change there would be.
    void CarryTypedHeader(long ordNo, const QList<QPair<QString, QString>>& typed);
    // The list and the order ordNo are read again once the action's box is read (created: an
    // order the action may have stored, shown when it is).
    void RereadListAndOrder(long ordNo, long created = 0);
    // The list could not follow the order shown (the server out of reach): it is read again after
    // the user's next action.
    void ListBehind(long ordNo);
    void RunStoredReread();
    // The shown order's header is gone from the database; the user is told, and the list is shown
    // as stored.
    bool OrderGoneElsewhere(long ordNo);
    // Whether the order's header is stored, read quietly; none when the read failed.
    std::optional<bool> OrderFound(long ordNo);
    void OrderDeletedElsewhere(long ordNo);
    // An edit that raised an error puts the grid back as stored; unsaved new lines go.
    void LineEditFailed(int row);
    void DropUnsavedLines(int row);
    // Within an edit, after a question or a window: the edit's checks are read again before it
    // writes (false, with the refusal told, when they refuse now).
    void AfterUserWait();
    bool StillAllowedAfterWait();
    bool ProductEntry(int row, QString& newText);
    bool FillRowFromPick(int row, const QStringList& rec, bool inputRow);
    bool QuantityEntry(int& col, int row, QString& newText);
    bool CreditRefused(const QString& what);
    void ClearPickedRow(int row);
    bool LineEditAllowed();
    bool CustTaxModeRead();
    // True when the edit is stored.
    bool SaveEditedCell(int col, int row, const QString& newText);
    // A staff user's new unit price kept as the standard or the customer's special price.
    // standardKept: the standard price step ended without a failure (stored, or not wanted).
    void PriceFollowUps(int row, const QString& newText, bool& standardKept);
    // A picked row's quantity mode, weight, box split and daycare columns.
    void FinishPickedRow(int row, const QString& code);
    // The subscribers whose changed submitted orders go back to draft, and their question.
    bool StateResetSubscriber() const;
    bool ConfirmStateReset(bool adding);
    // The daycare layout's shipping kind and daycare centre of a line.
    void ShipKindEntry(int row);
    bool NurseryEntry(int row, const QString& newText);
    // The lines a daycare centre picked on row is written to.
    QList<int> NurseryRows(int row) const;
    // With the lens rule, whether the centre's name may replace the lens data stored in the
    // lines' remark: asked when a line holds lens data (false: the user said No).
    bool LensDataMayGiveWay(int row, const QString& name);
    // After a centre is stored: the lines show the remark stored as their lens data.
    void ShowNurseryRemarks(int row);

    // menus
    QAction* mnuLedger_ = nullptr;
    QAction* mnuCngPwd_ = nullptr;
    QAction* mnuNewCust_ = nullptr;
    QAction* mnuHanBreak_ = nullptr;
    QAction* mnuHomePage_ = nullptr;
    QAction* mnuSupport_ = nullptr;
    QAction* mnuReInst_ = nullptr;
    QAction* mnuAboutVX_ = nullptr;
    QAction* mnuShortageProduct_ = nullptr;
    QMenu* mnuOrdRootMenu_ = nullptr;
    std::array<QAction*, 2> mnuOrdbook_{};
    QAction* mnuExit_ = nullptr;

    // panels and controls
    QFrame* pnlTop_ = nullptr;
    QFrame* pnlTop2_ = nullptr;
    QFrame* pnlList_ = nullptr;
    QFrame* pnlBottom_ = nullptr;
    QFrame* pnlRight_ = nullptr;
    QFrame* pnlState_ = nullptr;
    std::array<QPushButton*, 2> optOrdType_{};
    QButtonGroup* ordTypeGroup_ = nullptr;
    std::array<QPushButton*, 5> optState_{};
    QButtonGroup* stateGroup_ = nullptr;
    QPushButton* btnSmart_ = nullptr;
    QPushButton* btnNew_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnOrdCopy_ = nullptr;
    QPushButton* btnRecDelDetail_ = nullptr;
    QPushButton* btnRecDel_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    QPushButton* btnZipcode_ = nullptr;
    QPushButton* btnShowDetail_ = nullptr;
    QPushButton* btnQuery_ = nullptr;
    shell::SSPanel* lblCode_ = nullptr;
    shell::SSPanel* pnlCust_ = nullptr;
    std::array<shell::SSPanel*, 2> pnlInfo_{};
    std::array<shell::SSPanel*, 4> pnlTot_{};
    // The figure each of the first two total panels was last given by spDetail_Change, and the
    // caption made of it.
    struct PanelFigure {
        double value = 0;
        int decimals = -1;
        QString caption;
    };
    std::array<PanelFigure, 2> m_panelFigure{};
    void ShowPanelFigure(int panel, double value);
    shell::SSPanel* pnlTitle_ = nullptr;
    shell::SSPanel* lblOrdLimit_ = nullptr;
    shell::SSPanel* lblOrdTime_ = nullptr;
    QHash<int, shell::SSPanel*> pnlLabel_;
    std::array<controls::DateBoxBase*, 2> hdField_{};
    std::array<controls::YQText*, 8> htField_{};
    controls::YQTerm* hmDate_ = nullptr;
    controls::ucFindBox* fbCust_ = nullptr;
    QComboBox* cmbSort_ = nullptr;
    QComboBox* cboDateType_ = nullptr;
    QComboBox* cboField1_ = nullptr;
    QComboBox* cmbAckDelType_ = nullptr;
    QComboBox* cmbAckShipType_ = nullptr;
    QScrollBar* scrSizeControl_ = nullptr;
    QLabel* lblListTitle_ = nullptr;
    grid::SpreadGrid* spDetail_ = nullptr;
    grid::SpreadGrid* spMaster_ = nullptr;
    grid::SpreadGrid* spNotice_ = nullptr;
    grid::SpreadGrid* spTotal_ = nullptr;

    // Line entry: the text of the edited cell when its edit began, the order shown then, and the
    // picked records still to be saved as lines.
    QString m_editOldText;
    int m_editCol = 0;         // the edited cell's column
    QStringList m_editOldRow;  // every cell of the edited row as it was when the edit began
    long m_editOrdNo = 0;
    QString m_pickRest;
    // The product search of the edit gave a product for the typed name.
    bool m_namePicked = false;
    // The product name kept in the input row after a search the server could not answer.
    QString m_unsearchedName;

    // DispMaster is putting a stored order's number into lblCode; the courier combos' texts when
    // they last showed what is stored.
    bool m_displayingOrder = false;
    QString m_oldDelCompany, m_oldShipKind;
    // The shown order's header as stored, by column: read when the order is shown, taken from the
    // window when its first line stores it, and kept by every header write that succeeded.
    QHash<QString, QString> m_storedHeader;
    // Edits the window refused or could not store and put back; a way out of the window compares
    // it before and after writing the open edit.
    int m_refusedEdits = 0;

    // Closing for a reinstall asks nothing.
    bool m_skipExitAsk = false;
    bool loaded_ = false;
    // The print service of the window's prints, made at start-up.
    std::unique_ptr<grid::cFpPreview> gFpPreview;
    bool shownOnce_ = false;
    bool arranging_ = false;
    int m_startLeft = 0, m_startTop = 0, m_startWidth = 0, m_startHeight = 0;
    int m_saveDetailWidth = 0, m_saveListWidth = 0, m_saveBottomWidth = 0, m_saveTotalWidth = 0;
};

}  // namespace order
