/*
 * Builds a pick list of a customer's earlier delivery receivers and passes the chosen order number
 * to a callback. OpenRecvListWindow destroys the window still loaded and creates a new one; the
 * constructor lays out the controls, connects the grid's events, applies the saved settings and
 * runs the query through Refresh_Sheet, and after that the callback is set. The select button,
 * Enter and a double click all end in Pick, which reads the hidden order number column of the
 * active row and closes the window unless the callback returns false.
 */
#include "select/FrmRECV_list.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "db/Recordset.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/GridSettingsMenu.h"
#include "grid/SheetModel.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace selection {

namespace {

// Converts position and size separately, horizontal figures with the X factor and vertical ones
// with the Y factor.
QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                 platform::TwipsToPixelsY(height));
}

// The QPointer turns null by itself when the window is destroyed, for instance together with its
// owner, so no stale pointer is handed out.
QPointer<FrmRECV_list>& Loaded() {
    static QPointer<FrmRECV_list> w;
    return w;
}

// Entry c - 1 fills grid column c, so the order must match RecvListCol: the eighth entry, orddate,
// lands in column 8.
const char* const kFields[] = {"ordno",          "shop_receiver_uname",   "shop_receiver_phone01",
                               "shop_receiver_phone02", "shop_receiver_zipcode", "shop_receiver_address",
                               "shop_memo",      "orddate"};

}  // namespace

// Both the outer query and the NOT EXISTS part ask for order lines. If a receiver has order 10
// with lines and a newer order 12 without any, 12 neither appears nor hides 10. The inner join
// also drops orders whose customer code has no customer row.
QString RecvListSql(const QString& custCode) {
    // An order with lines and a receiver name that no later order of the same name follows
    // (later: a later date, or the same date and a higher order number).
    return QStringLiteral(
               "SELECT om.ordno, om.shop_receiver_uname, om.shop_receiver_phone01, om.shop_receiver_phone02,"
               " om.shop_receiver_zipcode, om.shop_receiver_address, om.shop_memo, om.orddate"
               " FROM ordbook_m AS om"
               " INNER JOIN customer AS c ON (c.code = om.ccode)"
               " WHERE om.ccode = ") +
           db::SQLQuote(custCode) +
           QStringLiteral(
               " AND om.shop_receiver_uname != ''"
               " AND EXISTS (SELECT 1 FROM ordbook_d AS od WHERE od.ordno = om.ordno)"
               " AND NOT EXISTS (SELECT 1 FROM ordbook_m AS nm"
               " WHERE nm.ccode = om.ccode AND nm.shop_receiver_uname = om.shop_receiver_uname"
               " AND (nm.orddate > om.orddate OR (nm.orddate = om.orddate AND nm.ordno > om.ordno))"
               " AND EXISTS (SELECT 1 FROM ordbook_d AS nd WHERE nd.ordno = nm.ordno))"
               " ORDER BY om.orddate DESC, om.ordno DESC");
}

FrmRECV_list::FrmRECV_list(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmRECV_list"));
    setWindowTitle(QStringLiteral("최근 배송 내역"));
    setWindowFlags((windowFlags() | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setModal(false);
    setFixedSize(Twips(0, 0, 10800, 5400).size());

    auto* pnlTop = new shell::SSPanel(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setGeometry(Twips(0, 0, 10800, 480));
    btnSel = new QPushButton(QStringLiteral("선택 &S"), pnlTop);
    btnSel->setObjectName(QStringLiteral("btnSel"));
    btnSel->setGeometry(Twips(8400, 45, 1125, 375));
    btnClose = new QPushButton(QStringLiteral("닫기 &C"), pnlTop);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(Twips(9600, 45, 1125, 375));
    for (QPushButton* b : {btnSel, btnClose}) {
        // Push buttons in a QDialog are auto-default, so Enter could click one of them; switched
        // off, Enter is left to the grid's KeyPress handler below.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto* pnlList = new shell::SSPanel(this);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    pnlList->setGeometry(Twips(0, 495, 10800, 4905));
    spList = new grid::SpreadGrid(pnlList);
    spList->setObjectName(QStringLiteral("spList"));
    spList->setGeometry(Twips(45, 45, 10710, 4815));
    spList->setMaxCols(8);
    const struct {
        const char* heading;
        const char* id;
        double width;
        bool hidden;
    } cols[] = {{"주문번호", "COL_ORDNO", 0, true},
                {"배송지명", "COL_RECV_NAME", 19.75, false},
                {"전화번호", "COL_RECV_PHONE1", 21.5, false},
                {"전화번호2", "COL_RECV_PHONE2", 18.87, true},
                {"배송지 우편번호", "COL_RECV_ZIPCODE", 15.75, true},
                {"배송주소", "COL_RECV_ADDRESS", 40.35, false},
                {"배송메모", "COL_RECV_MEMO", 32.35, true},
                {"최근주문일자", "COL_ORDDATE", 15.33, false}};
    for (int c = 1; c <= 8; ++c) {
        const auto& d = cols[c - 1];
        spList->Model()->SetText(c, 0, QString::fromUtf8(d.heading));
        // setColId takes no column number, so the current column has to be set first.
        spList->setCol(c);
        spList->setColId(QString::fromLatin1(d.id));
        // Width 0 means that no width is set; it is used for the order number, which is hidden
        // anyway.
        if (d.width > 0) spList->SetColWidth(c, d.width);
        grid::SetColHidden(spList, c, d.hidden);
    }

    connect(btnSel, &QPushButton::clicked, this, &FrmRECV_list::Pick);
    connect(btnClose, &QPushButton::clicked, this, &FrmRECV_list::close);
    // Key 13 is Enter. The key comes by reference and is zeroed before Pick, so the sender gets 0
    // back instead of Enter.
    connect(spList, &grid::SpreadGrid::KeyPress, this, [this](int& key) {
        if (key != 13 || spList->ActiveRow() < 1 || spList->MaxRows() < 1) return;
        key = 0;
        Pick();
    });
    // A double click only sets the flag and the pick waits for MouseUp, so the window does not
    // close while the button is still down. Row 0 is the heading and picks nothing.
    connect(spList, &grid::SpreadGrid::DblClick, this, [this](int, int row) { dblClicked_ = row > 0; });
    connect(spList, &grid::SpreadGrid::MouseUp, this, [this](int, int, float, float) {
        if (!dblClicked_) return;
        // Cleared before Pick: when the callback refuses and the list stays open, the next plain
        // click must not pick again.
        dblClicked_ = false;
        Pick();
    });
    // Wraps around at the ends of the list, forward to row 1 and backward to the last row; with
    // fewer than two rows there is nowhere to go.
    connect(spList, &grid::SpreadGrid::Advance, this, [this](bool next) {
        const int rows = spList->MaxRows();
        if (rows < 2) return;
        spList->SetActiveCell(spList->ActiveCol(), next ? 1 : rows);
    });
    connect(spList, &grid::SpreadGrid::ColWidthChange, this, [this](int c1, int c2) {
        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) grid::SaveColWidthIni(this, spList, c);
    });
    connect(spList, &grid::SpreadGrid::MouseDown, this, [this](int button, int, float, float) {
        if (button == 2) grid::ShowSpreadMenu(this, spList);
    });

    // ---- load ----
    shell::ApplyFormStyle(this, true);
    result_.clear();
    grid::CommonSpreadDesign(spList, true, true, true, true, true);
    // Has to stay between the column setup above and the adding up below, so that whatever it
    // changes in the columns counts in the needed width.
    grid::LoadFormIni(this);
    // The window opens wide enough for the list's shown columns, up to the last (the order date
    // that tells receivers apart), as far as the screen allows.
    int need = 2 * spList->frameWidth() + spList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, spList);
    if (spList->RowHeadersShow()) need += spList->ColWidthToPixels(spList->Model()->ColWidth(0));
    for (int c = 1; c <= spList->MaxCols(); ++c)
        if (!spList->Model()->ColHidden(c)) need += spList->ColWidthToPixels(spList->Model()->ColWidth(c));
    if (QScreen* s = screen(); s && need > spList->width()) {
        // Example: 900 needed, a list 700 wide and a window 720 wide grow by 200 on a screen of
        // 1280, but only by 80 on one of 800.
        const int grow = std::min(need - spList->width(), s->availableGeometry().width() - frameGeometry().width());
        if (grow > 0) {
            setFixedSize(width() + grow, height());
            for (QWidget* w : {static_cast<QWidget*>(pnlTop), static_cast<QWidget*>(pnlList),
                               static_cast<QWidget*>(spList)})
                w->resize(w->width() + grow, w->height());
            // No layout manager is at work here, so the buttons are moved by the same amount to
            // keep their distance from the right edge.
            for (QPushButton* b : {btnSel, btnClose}) b->move(b->x() + grow, b->y());
        }
    }
    // The window is not visible yet, so an empty result raises no "nothing found" message on
    // opening.
    Refresh_Sheet();
}

void FrmRECV_list::Refresh_Sheet() {
    platform::WaitCursor wait;
    db::RecordsetPtr rs;
    // A list that could not be read: its box has said so, and the window keeps the rows it showed
    // (no "nothing found").
    if (db::OpenRS(rs, RecvListSql(db::gsCustCode)) < 0 || !rs) return;
    spList->setReDraw(false);
    // The rows are created from the record count before the loop writes to them; drawing stays off
    // until the list is complete.
    spList->setMaxRows(rs->RecordCount());
    int row = 1;
    for (; !rs->EOF_(); rs->MoveNext(), ++row)
        for (int c = 1; c <= 8; ++c) spList->Model()->SetText(c, row, rs->Fields(QString::fromLatin1(kFields[c - 1])).Value());
    db::CloseRS(rs);
    spList->setReDraw(true);
    if (spList->MaxRows() > 0)
        spList->SetActiveCell(1, 1);
    else if (isVisible())
        platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1, 0xFFFF00);
}

void FrmRECV_list::Pick() {
    const int row = spList->MaxRows() > 0 ? spList->ActiveRow() : 0;
    if (row <= 0) {
        platform::MsgInfo(QStringLiteral("리스트에서 자료를 선택하세요."));
        return;
    }
    // Set before the callback runs, so result() gives this order number even when the callback
    // refuses it.
    result_ = spList->Model()->Text(COL_ORDNO, row);
    // A pick whose read or write failed has told it in its box; the list stays open so that the
    // next pick is made in it.
    if (onPick_ && !onPick_(result_)) return;
    close();
}

// On becoming the active window the list takes the focus, so that Enter works without a click
// first; an empty list leaves the focus where it is.
void FrmRECV_list::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && spList->MaxRows() > 0)
        spList->setFocus(Qt::OtherFocusReason);
}

void OpenRecvListWindow(QWidget* owner, std::function<bool(const QString& ordNo)> onPick) {
    QPointer<FrmRECV_list>& w = Loaded();
    // Deleting also empties the QPointer, and deleting null on the first call does nothing.
    delete w.data();
    w = new FrmRECV_list(owner);
    // Setting the callback after construction is early enough, because the constructor only
    // connects Pick and does not call it.
    w->setOnPick(std::move(onPick));
    shell::FormFocus(w);
}

// Null before the first opening and after the window was destroyed; a closed window that still
// exists is returned too.
FrmRECV_list* LoadedRecvList() {
    return Loaded().data();
}

}  // namespace selection
