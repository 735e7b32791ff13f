#include "order/FrmMain.h"
#include "order/FrmMainSupport.h"

#include <QScopeGuard>
#include <QApplication>
#include <array>
#include <QHash>
#include <cmath>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include "controls/DateBox.h"
#include "controls/DateMaskEdit.h"
#include "controls/FindBoxFinders.h"
#include "controls/FrmCngPWD.h"
#include "controls/YQTerm.h"
#include "controls/YQText.h"
#include "controls/ucFindBox.h"
#include "db/Options.h"
#include "db/SessionState.h"
#include "db/modMenuPriv.h"
#include "db/modMySQL_Func.h"
#include "grid/GridSettingsMenu.h"
#include "grid/OpenCellEdit.h"
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modFormIni.h"
#include "grid/modSpreadPrint.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "order/LineEntry.h"
#include "order/LineRules.h"
#include "order/OrderGrids.h"
#include "order/OrderHeader.h"
#include "order/OrderPrint.h"
#include "order/OrderSql.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/ActionGate.h"
#include "platform/AppError.h"
#include "platform/CommandGate.h"
#include "platform/Composition.h"
#include "platform/Application.h"
#include "platform/Config.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"
#include "shell/modReInst.h"

namespace order {

using detail::WholeVal;

namespace {

// Layout constants are twips.
int PX(double tw) { return tw >= 0 ? platform::TwipsToPixelsX(tw) : -platform::TwipsToPixelsX(-tw); }
int PY(double tw) { return tw >= 0 ? platform::TwipsToPixelsY(tw) : -platform::TwipsToPixelsY(-tw); }
QRect Tw(double l, double t, double w, double h) { return QRect(PX(l), PY(t), PX(w), PY(h)); }

void FitOrderListWidth(FrmMain& w) {
    // The order list shows its columns up to the amount whole, with its scroll bar (a staff
    // user's list has the customer's name besides). The right-hand panel takes the width the list
    // lacks from what the window has beyond its design width: a window at its design width first
    // grows by as much as the screen leaves room for, and stays centred. A size the user gave the
    // window is kept.
    const int designW = PX(15270);
    const int lack = ListWidthThrough(w.spMaster(), 6) + PX(100) - w.pnlRight()->width();
    if (lack <= 0) return;
    QScreen* s = QGuiApplication::primaryScreen();
    if (s && w.width() == designW) {
        const QRect a = s->availableGeometry();
        const int grow = std::min(lack, a.width() - w.frameGeometry().width());
        if (grow > 0) {
            const bool centred = w.x() == a.left() + (a.width() - w.frameGeometry().width()) / 2;
            w.resize(w.width() + grow, w.height());
            if (centred) w.move(a.left() + (a.width() - w.frameGeometry().width()) / 2, w.y());
        }
    }
    const int take = std::min(lack, w.width() - designW);
    if (take > 0) w.pnlRight()->resize(w.pnlRight()->width() + take, w.pnlRight()->height());
}

// Per-user settings of the window, section Config of the program's title.
const QString kSection = QStringLiteral("Config");
const QString kSortKey = QStringLiteral("온라인주문서_상품정렬");
const QString kExpandKey = QStringLiteral("온라인주문서_그리드확장");
const QString kSplitKey = QStringLiteral("화면크기조절스크롤바");
QString Setting(const QString& key, const QString& def) {
    return platform::GetSetting(platform::gsAppTitle, kSection, key, def);
}
void SaveSetting(const QString& key, const QString& value) {
    platform::SaveSetting(platform::gsAppTitle, kSection, key, value);
}

shell::SSPanel* Panel(QWidget* parent, const QString& caption, const QRect& r, bool label = false) {
    auto* p = new shell::SSPanel(caption, parent);
    p->setGeometry(r);
    if (label) p->setAlignment(Qt::AlignCenter);
    return p;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, const QRect& r,
                    bool checkable = false) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setCheckable(checkable);
    return b;
}

// A button with a narrow margin around its caption. The rule is the button's own: a style sheet on
// a panel puts every control in the panel under the style sheet's font rules, where the boxes
// inside a control no longer take the font set on the control (a date box's digits would show in
// the program's font instead of the box's own).
void NarrowMargins(QPushButton* b) {
    b->setStyleSheet(QStringLiteral("padding: 1px 2px;"));
}

QFrame* Frame(QWidget* parent, const QString& name, const QRect& r) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    f->setGeometry(r);
    return f;
}

grid::SpreadGrid* Grid(QWidget* parent, const QString& name, const QRect& r) {
    auto* g = new grid::SpreadGrid(parent);
    g->setObjectName(name);
    g->setGeometry(r);
    return g;
}

QComboBox* Combo(QWidget* parent, const QString& name, const QStringList& items, const QRect& r) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setGeometry(r);
    return c;
}

// An array member keeps its index as a property, as the layout files and helpers read it.
template <class W>
W* Indexed(W* w, const QString& name, int index) {
    w->setObjectName(name);
    w->setProperty("Index", index);
    return w;
}

}  // namespace

QIcon FrmMain::MainIcon() {
    // A blue order sheet with a white check mark.
    QPixmap px(32, 32);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 80, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(3, 2, 26, 28), 4, 4);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 22), QPointF(23, 10)}));
    p.end();
    return QIcon(px);
}

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent) {
    m_failedBeforeStart = detail::FailedStatements();
    setObjectName(QStringLiteral("FrmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(MainIcon());
    gFpPreview = std::make_unique<grid::cFpPreview>();
    gFpPreview->SetAppName(platform::gsAppTitle);
    grid::SetSessionPreview(gFpPreview.get());
    BuildMenus();
    BuildControls();
    ConnectGrids();
    // Every button, menu entry, key, choice and list of the window stores the edit still open
    // first, as leaving it would; a refused store stops the command.
    platform::GuardCommands(this, {[this] { return WriteEditBeforeCommand(); }, {spDetail_->viewport()}});
    resize(PX(15270), PY(10200));
    setMinimumSize(PX(4635), PY(5000));
    Load();
    loaded_ = true;
}

FrmMain::~FrmMain() {
    if (grid::SessionPreview() == gFpPreview.get()) grid::SetSessionPreview(nullptr);
    // The controls are destroyed after this window's own members, and while they go they still
    // signal (the line grid's columns and scroll bar) and change the focus: nothing of the window
    // may answer them any more.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
    delete findChild<QObject*>(QStringLiteral("headerComboFocus"));
}

// ---------------------------------------------------------------------------------------------
// building

void FrmMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    auto add = [&](const char* name, const QString& caption) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuLedger_ = add("mnuLedger", QStringLiteral(" 거래처원장"));
    mnuCngPwd_ = add("mnuCngPwd", QStringLiteral(" 암호변경 "));
    mnuNewCust_ = add("mnuNewCust", QStringLiteral("[신규 거래처등록]"));
    mnuHanBreak_ = add("mnuHanBreak", QStringLiteral("한글깨짐현상 복구"));
    mnuHomePage_ = add("mnuHomePage", QStringLiteral(" 홈페이지 "));
    mnuSupport_ = add("mnuSupport", QStringLiteral(" 원격지원 "));
    mnuReInst_ = add("mnuReInst", QStringLiteral(" [최신버전 업데이트] "));
    mnuAboutVX_ = add("mnuAboutVX", QStringLiteral(" MyrrovaV/X란? "));
    mnuShortageProduct_ = add("mnuShortageProduct", QStringLiteral("적정보유량 미달현황"));
    mnuShortageProduct_->setVisible(false);
    mnuOrdRootMenu_ = bar->addMenu(QStringLiteral("현황"));
    mnuOrdRootMenu_->setObjectName(QStringLiteral("mnuOrdRoot"));
    mnuOrdRootMenu_->menuAction()->setVisible(false);
    mnuOrdbook_[0] = mnuOrdRootMenu_->addAction(QStringLiteral("1.일자별 주문현황 (매출)"));
    mnuOrdbook_[1] = mnuOrdRootMenu_->addAction(QStringLiteral("2.상품별 주문잔량 (매출)"));
    mnuExit_ = add("mnuExit", QStringLiteral(" 종료 "));

    // A menu entry takes no focus: the edit still open is written first, and one that is refused
    // keeps the window where it is. Closing writes it in closeEvent.
    const auto entry = [this](QAction* a, std::function<void()> f) {
        connect(a, &QAction::triggered, this, AfterOpenEdit(std::move(f)));
    };
    entry(mnuLedger_, [this] { mnuLedger_Click(); });
    entry(mnuCngPwd_, [this] { OnCngPwd(); });
    entry(mnuNewCust_, [this] { mnuNewCust_Click(); });
    connect(mnuHanBreak_, &QAction::triggered, this, [this] { mnuHanBreak_Click(); });
    entry(mnuHomePage_, [this] { mnuHomePage_Click(); });
    entry(mnuSupport_, [this] { mnuSupport_Click(); });
    entry(mnuReInst_, [this] { OnReInst(); });
    entry(mnuAboutVX_, [this] { mnuAboutVX_Click(); });
    entry(mnuShortageProduct_, [this] { mnuShortageProduct_Click(); });
    for (int i = 0; i < 2; ++i) entry(mnuOrdbook_[size_t(i)], [this, i] { mnuOrdbook_Click(i); });
    connect(mnuExit_, &QAction::triggered, this, [this] { close(); });
}

void FrmMain::BuildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    // ---- the top panel: order kind, buttons, header ----
    pnlTop_ = Frame(central, QStringLiteral("pnlTop"), Tw(0, 0, 9150, 2445));
    optOrdType_[0] = Indexed(Button(pnlTop_, {}, QStringLiteral("수주(판매)"), Tw(135, 45, 1050, 450), true),
                             QStringLiteral("optOrdType"), 0);
    optOrdType_[1] = Indexed(Button(pnlTop_, {}, QStringLiteral("발주(구매)"), Tw(1185, 45, 1050, 450), true),
                             QStringLiteral("optOrdType"), 1);
    ordTypeGroup_ = new QButtonGroup(this);
    ordTypeGroup_->setExclusive(true);
    for (int i = 0; i < 2; ++i) {
        ordTypeGroup_->addButton(optOrdType_[size_t(i)], i);
        optOrdType_[size_t(i)]->setEnabled(false);
    }
    connect(ordTypeGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) optOrdType_Click(id);
    });
    // The captions' trailing blanks made room beside them in the old layout; shown, they only push
    // the caption's first letters out of the button, so the buttons show the caption itself.
    btnSmart_ = Button(pnlTop_, QStringLiteral("btnSmart"), QStringLiteral("스마트폰수발주"), Tw(2295, 45, 1050, 450));
    btnNew_ = Button(pnlTop_, QStringLiteral("btnNew"), QStringLiteral("새 주문서(&N)"), Tw(3345, 45, 960, 450));
    btnPrint_ = Button(pnlTop_, QStringLiteral("btnPrint"), QStringLiteral("인쇄 F7"), Tw(4305, 45, 780, 450));
    btnOrdCopy_ = Button(pnlTop_, QStringLiteral("btnOrdCopy"), QStringLiteral("주문복사(&P)"), Tw(5085, 45, 960, 450));
    btnRecDelDetail_ =
        Button(pnlTop_, QStringLiteral("btnRecDelDetail"), QStringLiteral("삭제(F4)"), Tw(6045, 45, 900, 450));
    btnRecDel_ = Button(pnlTop_, QStringLiteral("btnRecDel"), QStringLiteral("전체삭제"), Tw(6945, 45, 960, 450));
    btnClose_ = Button(pnlTop_, QStringLiteral("btnClose"), QStringLiteral("닫기 &C"), Tw(7965, 45, 1050, 450));
    for (QPushButton* b : {btnNew_, btnOrdCopy_, btnRecDelDetail_, btnRecDel_}) b->setEnabled(false);
    for (QPushButton* b : pnlTop_->findChildren<QPushButton*>()) NarrowMargins(b);
    {
        // The row of buttons from the first to the last one's right edge: each button as wide as
        // its caption needs, the room left over shared out evenly.
        const std::array<QPushButton*, 7> row = {btnSmart_, btnNew_, btnPrint_, btnOrdCopy_, btnRecDelDetail_,
                                                 btnRecDel_, btnClose_};
        const int left = row.front()->x(), right = row.back()->geometry().right() + 1;
        int need = 0;
        for (QPushButton* b : row) need += b->sizeHint().width();
        const int spare = std::max(0, right - left - need);
        int x = left;
        for (size_t i = 0; i < row.size(); ++i) {
            const int w = row[i]->sizeHint().width() + spare / int(row.size()) +
                          (int(i) < spare % int(row.size()) ? 1 : 0);
            row[i]->setGeometry(x, row[i]->y(), w, row[i]->height());
            x += w;
        }
    }
    // A command by its button, its key (Alt+N, Alt+P, F7, ...) or its menu entry writes the edit
    // still open first, as leaving it would (a key moves no focus); a refused write stops it.
    const auto command = [this](QPushButton* b, std::function<void()> f) {
        connect(b, &QPushButton::clicked, this, AfterOpenEdit(std::move(f)));
    };
    command(btnSmart_, [this] { btnSmart_Click(); });
    command(btnNew_, [this] {
        ++m_userNewOrders;
        btnNew_Click();
    });
    command(btnPrint_, [this] { btnPrint_Click(); });
    command(btnOrdCopy_, [this] { btnOrdCopy_Click(); });
    command(btnRecDelDetail_, [this] { btnRecDelDetail_Click(); });
    command(btnRecDel_, [this] { btnRecDel_Click(); });
    connect(btnClose_, &QPushButton::clicked, this, [this] { close(); });

    // Label panels at lefts 135, 3420, 6300 (1110 x 330), their values at 1305, 4590, 7470.
    const double labelLeft[3] = {135, 3420, 6300};
    const double valueLeft[3] = {1305, 4590, 7470};
    auto label = [&](int column, double top, const QString& caption) {
        return Panel(pnlTop_, caption, Tw(labelLeft[column], top, 1110, 330), true);
    };
    // A value ends before the next column's label.
    auto value = [&](int column, double top, double width = 1815) {
        if (column < 2) width = std::min(width, labelLeft[column + 1] - 60 - valueLeft[column]);
        return Tw(valueLeft[column], top, width, 330);
    };
    auto indexedLabel = [&](int index, int column, double top, const QString& caption) {
        shell::SSPanel* p = Indexed(label(column, top, caption), QStringLiteral("pnlLabel"), index);
        pnlLabel_.insert(index, p);
        return p;
    };
    label(0, 630, QStringLiteral("주문번호"));
    lblCode_ = Panel(pnlTop_, QStringLiteral("0"), value(0, 630));
    lblCode_->setObjectName(QStringLiteral("lblCode"));
    label(1, 630, QStringLiteral("주문일자"));
    label(2, 630, QStringLiteral("납품예정일"));
    for (int i = 0; i < 2; ++i) {
        auto* d = Indexed(new controls::yqDate(pnlTop_), QStringLiteral("hdField"), i);
        d->setGeometry(value(i + 1, 630, 1560));
        hdField_[size_t(i)] = d;
        // A date is checked and written once the user has finished it, not at every digit.
        connect(d, &controls::DateBoxBase::Finished, this, [this, i] { hdField_Change(i); });
        // Enter on a date that does not exist says so at once, as leaving the box does; the box
        // then shows the date the order has.
        connect(d, &controls::ControlBase::KeyPress, this, [d](int& ascii) {
            if (ascii == 13 && d->Typing()) d->FinishTyping();
        });
        connect(d, &controls::DateBoxBase::CheckFailed, this, [this, i] { hdField_Refused(i); });
    }
    hdField_[1]->setAllowEmpty(true);

    label(0, 990, QStringLiteral("주문처명"));
    pnlCust_ = Panel(pnlTop_, QString(), value(0, 990));
    pnlCust_->setObjectName(QStringLiteral("pnlCust"));
    label(1, 990, QStringLiteral("전    화"));
    label(2, 990, QStringLiteral("팩    스"));
    for (int i = 0; i < 2; ++i)
        pnlInfo_[size_t(i)] = Indexed(Panel(pnlTop_, QString(), value(i + 1, 990)), QStringLiteral("pnlInfo"), i);

    // The header text fields: 5 the memo here, the delivery fields in pnlTop2.
    label(0, 1350, QStringLiteral("주문메모"));
    indexedLabel(6, 1, 1350, QStringLiteral("합계금액"));
    indexedLabel(5, 2, 1350, QStringLiteral("한도잔액"));
    for (int i = 0; i < 4; ++i) pnlTot_[size_t(i)] = Indexed(new shell::SSPanel(pnlTop_), QStringLiteral("pnlTot"), i);
    pnlTot_[0]->setGeometry(value(1, 1350));
    pnlTot_[1]->setGeometry(value(2, 1350));
    // The order total, the remaining credit, the customer's balance and the volume total are
    // numbers: one too wide for its panel shows "#" marks, never the digits that fit.
    for (shell::SSPanel* p : pnlTot_) {
        p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        p->setNumberCaption(true);
    }

    label(0, 1710, QStringLiteral("진행상태"));
    pnlState_ = Frame(pnlTop_, QStringLiteral("pnlState"), Tw(1305, 1710, 4995, 330));
    stateGroup_ = new QButtonGroup(this);
    stateGroup_->setExclusive(true);
    const QStringList states = {QStringLiteral("작성"), QStringLiteral("신청"), QStringLiteral("접수"),
                                QStringLiteral("배송"), QStringLiteral("도착")};
    for (int i = 0; i < 5; ++i) {
        optState_[size_t(i)] =
            Indexed(Button(pnlState_, {}, states[i], Tw(15 + i * 990, 15, 750, 300), true), QStringLiteral("optState"), i);
        NarrowMargins(optState_[size_t(i)]);
        stateGroup_->addButton(optState_[size_t(i)], i);
        if (i < 4) {
            auto* arrow = new QLabel(QStringLiteral("▷"), pnlState_);
            arrow->setGeometry(Tw(780 + i * 990, 15, 225, 300));
            arrow->setAlignment(Qt::AlignCenter);
        }
    }
    connect(stateGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on) return;
        if (m_settingState && m_starting) {
            // The window shows the state of the new order as it starts: no change of the user's.
            // A read of its checks that fails has told it in its own box, as a read. Later (the
            // window read again after a change) the checks run as before, and a failed read is
            // told by the action's one box.
            detail::RunReads([&] { optState_Click(id); });
            return;
        }
        // One action: the state's checks, its write and the notice that follows a stored submit.
        db::Action action;
        try {
            optState_Click(id);
        } catch (const platform::AppError& e) {
            // A check that could not read the order (the server out of reach): nothing changed.
            action.MarkError(e);
            HeaderNotSaved({QStringLiteral("ordstate")});
        }
        FinishAction(action);
    });
    indexedLabel(13, 2, 1710, QStringLiteral("마감시간"))->setVisible(false);
    lblOrdLimit_ = Panel(pnlTop_, QString(), value(2, 1710, 900));
    lblOrdLimit_->setObjectName(QStringLiteral("lblOrdLimit"));
    lblOrdLimit_->setVisible(false);
    pnlTot_[3]->setGeometry(value(2, 1710));
    pnlTot_[3]->setVisible(false);

    label(0, 2070, QStringLiteral("등록일시"));
    lblOrdTime_ = Panel(pnlTop_, QString(), value(0, 2070));
    lblOrdTime_->setObjectName(QStringLiteral("lblOrdTime"));
    label(1, 2070, QStringLiteral("상품정렬"));
    cmbSort_ = Combo(pnlTop_, QStringLiteral("cmbSort"), {QStringLiteral("주문순"), QStringLiteral("이름순")},
                     value(1, 2070, 1200));
    connect(cmbSort_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!isVisible()) return;
        SaveSetting(kSortKey, QString::number(index));
        if (WriteOpenEdit()) btnQuery_Click();
    });
    pnlTitle_ = Panel(pnlTop_, QStringLiteral("거래처선택"), Tw(6300, 2070, 1110, 330), true);
    pnlTitle_->setObjectName(QStringLiteral("pnlTitle"));
    fbCust_ = new controls::ucFindBox(pnlTop_);
    fbCust_->setObjectName(QStringLiteral("fbCust"));
    fbCust_->setGeometry(value(2, 2070, 1620));
    fbCust_->setFindType(0);
    fbCust_->setBAddNew(true);
    fbCust_->setAutoTab(false);  // a found customer leaves the focus in the box
    connect(fbCust_, &controls::ucFindBox::AfterFind, this, [this](bool& succ) { fbCust_AfterFind(succ); });
    pnlTot_[2]->setGeometry(value(2, 2070, 1620));
    pnlTot_[2]->setVisible(false);
    scrSizeControl_ = new QScrollBar(Qt::Horizontal, pnlTop_);
    scrSizeControl_->setObjectName(QStringLiteral("scrSizeControl"));
    scrSizeControl_->setRange(0, 4000);
    scrSizeControl_->setSingleStep(100);
    scrSizeControl_->setPageStep(100);
    scrSizeControl_->setGeometry(Tw(3600, 2100, 1500, 255));
    scrSizeControl_->setVisible(false);
    connect(scrSizeControl_, &QScrollBar::valueChanged, this, [this](int v) { OnSplitterChange(v); });

    indexedLabel(20, 1, 2310, QStringLiteral("택배사"))->setVisible(false);
    indexedLabel(14, 2, 2310, QStringLiteral("배송방법"))->setVisible(false);
    cmbAckDelType_ = Combo(pnlTop_, QStringLiteral("cmb_ack_del_type"),
                           {QStringLiteral("미지정"), QStringLiteral("경동"), QStringLiteral("대신"),
                            QStringLiteral("쿽서비스"), QStringLiteral("방문수령"), QStringLiteral("기타")},
                           value(1, 2310, 1500));
    cmbAckShipType_ = Combo(pnlTop_, QStringLiteral("cmb_ack_ship_type"),
                            {QStringLiteral("미지정"), QStringLiteral("현불화물"), QStringLiteral("현불택배"),
                             QStringLiteral("착불화물"), QStringLiteral("착불택배"), QStringLiteral("직접수령")},
                            value(2, 2310, 1500));
    cmbAckDelType_->setVisible(false);
    cmbAckShipType_->setVisible(false);

    // ---- the delivery panel ----
    pnlTop2_ = Frame(central, QStringLiteral("pnlTop2"), Tw(0, 2475, 9150, 1635));
    pnlTop2_->setVisible(false);
    Indexed(Panel(pnlTop2_, QStringLiteral("배송정보"), Tw(135, 45, 1110, 330), true), QStringLiteral("pnlLabel"), 8);
    pnlLabel_.insert(8, pnlTop2_->findChild<shell::SSPanel*>(QStringLiteral("pnlLabel")));
    for (int i = 0; i < 8; ++i) {
        QWidget* parent = i == 5 ? static_cast<QWidget*>(pnlTop_) : pnlTop2_;
        htField_[size_t(i)] = Indexed(new controls::YQText(parent), QStringLiteral("htField"), i);
        htField_[size_t(i)]->setMaxChars(HeaderFieldLength(i));
        connect(htField_[size_t(i)], &controls::ControlBase::LostFocus, this, [this, i] { htField_LostFocus(i); });
    }
    htField_[5]->setGeometry(value(0, 1350));
    auto field = [&](int index, const QString& caption, double left, double top, double width) {
        auto* l = new QLabel(caption, pnlTop2_);
        l->setGeometry(Tw(left, top, 1200, 330));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        htField_[size_t(index)]->setGeometry(Tw(left + 1230, top, width, 330));
    };
    field(7, QStringLiteral("배송처명:"), 1305, 45, 1800);
    field(0, QStringLiteral("전화번호:"), 4335, 45, 1500);
    field(4, QStringLiteral("배송지 핸드폰:"), 4335, 420, 1500);
    field(1, QStringLiteral("배송주소:"), 0, 420, 900);
    btnZipcode_ = Button(pnlTop2_, QStringLiteral("btnZipcode"), QStringLiteral("우편번호"), Tw(2160, 420, 900, 330));
    connect(btnZipcode_, &QPushButton::clicked, this, [this] { btnZipcode_Click(); });
    htField_[2]->setGeometry(Tw(1230, 795, 7800, 330));
    field(3, QStringLiteral("배송메모:"), 0, 1170, 4500);
    field(6, QStringLiteral("송장번호:"), 5760, 1170, 1900);
    htField_[6]->setLocked(true);
    // The invoice number takes no typing; it looks like the delivery boxes beside it: grey where
    // they are closed (a received order), white where they are open.
    htField_[3]->installEventFilter(this);

    // ---- the lines and their totals ----
    pnlList_ = Frame(central, QStringLiteral("pnlList"), Tw(0, 2460, 9150, 7260));
    spDetail_ = Grid(pnlList_, QStringLiteral("spDetail"), Tw(60, 45, 9060, 7200));
    // Tab reads the header as it is laid out: the memo after the dates, the delivery boxes after
    // the header's last row (left to right along a row, then down), and then the lines. The
    // invoice number takes no typing and no Tab stop; a click still selects it to copy.
    setTabOrder(hdField_[1]->meDate(), htField_[5]);
    {
        const std::array<QWidget*, 9> stops = {cmbAckShipType_, htField_[7], htField_[0], htField_[1], btnZipcode_,
                                               htField_[4],     htField_[2], htField_[3], spDetail_};
        for (size_t i = 1; i < stops.size(); ++i) setTabOrder(stops[i - 1], stops[i]);
    }
    htField_[6]->setFocusPolicy(Qt::ClickFocus);
    htField_[6]->txtBox()->setFocusPolicy(Qt::ClickFocus);
    // The totals grid is one row without headings, as high as a row of the program's font.
    pnlBottom_ = Frame(central, QStringLiteral("pnlBottom"), Tw(0, 9660, 9120, 495));
    // Left edge as the line grid's, so that each total stands under its column.
    spTotal_ = Grid(pnlBottom_, QStringLiteral("spTotal"), Tw(60, 45, 9000, 405));
    spTotal_->setColHeadersShow(false);
    spTotal_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    spTotal_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // ---- the right-hand panel: notices and the order list ----
    pnlRight_ = Frame(central, QStringLiteral("pnlRight"), Tw(9180, 0, 6000, 10200));
    spNotice_ = Grid(pnlRight_, QStringLiteral("spNotice"), Tw(45, 45, 5910, 1050));
    lblListTitle_ = new QLabel(QStringLiteral("주문내역"), pnlRight_);
    lblListTitle_->setGeometry(Tw(45, 1140, 1200, 330));
    cboField1_ = Combo(pnlRight_, QStringLiteral("cboField"),
                       {QStringLiteral("전체"), QStringLiteral("작성"), QStringLiteral("신청"), QStringLiteral("접수"),
                        QStringLiteral("배송"), QStringLiteral("도착")},
                       Tw(1290, 1140, 1000, 330));
    cboField1_->setProperty("Index", 1);
    btnShowDetail_ =
        Button(pnlRight_, QStringLiteral("btnShowDetail"), QStringLiteral("상세내역"), Tw(4800, 1140, 1155, 330));
    cboDateType_ = Combo(pnlRight_, QStringLiteral("cboDateType"), {QStringLiteral("주문일"), QStringLiteral("납품일")},
                         Tw(45, 1515, 930, 330));
    hmDate_ = new controls::YQTerm(pnlRight_);
    hmDate_->setObjectName(QStringLiteral("hmDate"));
    // The period box as wide as two whole dates need; the query button takes the rest of the row.
    hmDate_->setGeometry(Tw(990, 1515, 3780, 330));
    hmDate_->resize(std::max(hmDate_->width(), hmDate_->sizeHint().width()), hmDate_->height());
    btnQuery_ = Button(pnlRight_, QStringLiteral("btnQuery"), QStringLiteral("조회 F5"), Tw(4800, 1515, 1155, 600));
    {
        const int right = btnQuery_->geometry().right();
        btnQuery_->setGeometry(QRect(QPoint(std::max(btnQuery_->x(), hmDate_->geometry().right() + 1 + PX(30)),
                                            btnQuery_->y()),
                                     QPoint(right, btnQuery_->geometry().bottom())));
    }
    spMaster_ = Grid(pnlRight_, QStringLiteral("spMaster"), Tw(45, 2205, 5910, 7905));
    command(btnQuery_, [this] { btnQuery_Click(); });
    command(btnShowDetail_, [this] { btnShowDetail_Click(); });
    auto queryWhenVisible = [this] {
        if (isVisible() && WriteOpenEdit()) btnQuery_Click();
    };
    connect(cboDateType_, &QComboBox::activated, this, queryWhenVisible);
    connect(cboField1_, &QComboBox::activated, this, queryWhenVisible);

    // The window sees its function keys before its controls.
    auto key = [this](Qt::Key k, std::function<void()> f) {
        auto* s = new QShortcut(QKeySequence(k), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, std::move(f));
    };
    key(Qt::Key_F3, [this] { hmDate_->setFocus(Qt::ShortcutFocusReason); });
    key(Qt::Key_F5, AfterOpenEdit([this] { btnQuery_Click(); }));
    key(Qt::Key_F7, AfterOpenEdit([this] { btnPrint_Click(); }));
    key(Qt::Key_F8, AfterOpenEdit([this] { ExportDetailToExcel(); }));

    // The panels follow the window's size.
    central->installEventFilter(this);
    ConnectHeaderFields();
}

void FrmMain::ConnectGrids() {
    grid::SpreadGrid* d = spDetail_;
    connect(d, &grid::SpreadGrid::KeyDown, this, [this](int& code, int shift) { spDetail_KeyDown(code, shift); });
    connect(d, &grid::SpreadGrid::KeyPress, this, [this](int& ascii) { spDetail_KeyPress(ascii); });
    connect(d, &grid::SpreadGrid::LeaveCell, this,
            [this](int c, int r, int nc, int nr, bool& cancel) { spDetail_LeaveCell(c, r, nc, nr, cancel); });
    connect(d, &grid::SpreadGrid::MouseDown, this, [this](int button, int, float, float) {
        if (button == 2) ShowSpreadMenu(spDetail_);
    });
    connect(d, &grid::SpreadGrid::DblClick, this, [this](int c, int r) { spDetail_DblClick(c, r); });
    connect(d, &grid::SpreadGrid::Click, this, [this](int, int r) {
        if (r == 0) ToggleGridExpanded();
    });
    connect(d, &grid::SpreadGrid::ColWidthChange, this, [this](int c1, int c2) {
        for (int c = c1; c <= c2; ++c) grid::SaveColWidthIni(this, spDetail_, c);
    });
    connect(d, &grid::SpreadGrid::EditMode, this,
            [this](int c, int r, int mode, bool changed) { spDetail_EditMode(c, r, mode, changed); });
    connect(d, &grid::SpreadGrid::ButtonClicked, this,
            [this](int c, int r, int down) { spDetail_ButtonClicked(c, r, down); });
    connect(d, &grid::SpreadGrid::Change, this, [this](int c, int r) { spDetail_Change(c, r); });

    // The totals follow the lines' columns and scrolling.
    connect(d->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { AlignTotalGrid(); });
    connect(d->horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] { AlignTotalGrid(); });
    connect(d->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { AlignTotalGrid(); });
    connect(d->verticalHeader(), &QHeaderView::geometriesChanged, this, [this] { AlignTotalGrid(); });

    grid::SpreadGrid* m = spMaster_;
    connect(m, &grid::SpreadGrid::LeaveCell, this,
            [this](int c, int r, int nc, int nr, bool& cancel) { spMaster_LeaveCell(c, r, nc, nr, cancel); });
    connect(m, &grid::SpreadGrid::DblClick, this, [this](int, int) { btnShowDetail_Click(); });
    connect(m, &grid::SpreadGrid::KeyDown, this, [this](int& code, int) {
        if (code == 37) {
            code = 0;
            spDetail_->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(m, &grid::SpreadGrid::ColWidthChange, this, [this](int c1, int c2) {
        for (int c = c1; c <= c2; ++c) grid::SaveColWidthIni(this, spMaster_, c);
    });
    connect(m, &grid::SpreadGrid::MouseDown, this, [this](int button, int, float, float) {
        m_listPressRow = spMaster_->ActiveRow();
        if (button == 2) ShowSpreadMenu(spMaster_);
    });
    connect(m, &grid::SpreadGrid::Click, this, [this](int c, int r) { spMaster_Click(c, r); });
    // The total row leaves before a sort by a heading and comes back as the last row after it.
    connect(m, &grid::SpreadGrid::BeforeUserSort, this, [this](int, int, int&) {
        if (spMaster_->MaxRows() > 0) spMaster_->setMaxRows(spMaster_->MaxRows() - 1);
    });
    connect(m, &grid::SpreadGrid::AfterUserSort, this, [this](int) { AddListTotalRow(); });
    connect(spNotice_, &grid::SpreadGrid::DblClick, this, [this](int, int r) {
        long row = r;
        ShowNotice(row);
    });
}

// ---------------------------------------------------------------------------------------------
// start-up and closing

void FrmMain::Load() {
    m_starting = true;
    const auto started = qScopeGuard([this] { m_starting = false; });
    using namespace db;
    m_isDovraList = ReadSubscriberSwitches();
    m_opt = ReadStartupOptions();
    // The header boxes and the lines' remark take what the subscriber database's columns hold,
    // read once a session; where that read fails, the fixed lengths limit the typing, and a write
    // of a text reads the sizes first.
    const std::optional<TextColumnLimits> limits = ReadTextColumnLimits();
    m_textLimitsRead = limits.has_value();
    ApplyTextLimits(limits.value_or(FixedTextColumnLimits()));

    m_skipExitAsk = false;
    m_custTaxMode = -1;
    m_custTaxModeUnread = false;
    if (!gsCustCode.isEmpty()) {
        try {
            m_custTaxMode = int(WholeVal(GetScalar(CustTaxModeQuery(gsCustCode))));
        } catch (const platform::AppError&) {
            // The statement's failure has been shown. The lines' VAT depends on the tax mode, so
            // no line is written until a line edit has read it.
            m_custTaxModeUnread = true;
        }
    }
    shell::ApplyFormStyle(this, true);

    if (giOnDeliveryInfo == 1) {
        pnlTop2_->move(pnlTop_->x(), pnlTop_->y() + pnlTop_->height() + PY(30));
        pnlTop2_->setVisible(true);
        pnlList_->move(pnlList_->x(), pnlTop2_->y() + pnlTop2_->height() + PY(30));
    }
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.left() + (a.width() - frameGeometry().width()) / 2, a.top());
    }
    InitOrderGrids();
    grid::LoadFormIni(this);
    AlignTotalGrid();

    if (PricesHidden(gbStaffLoginAllowed, gbStaffLogin, giOnAmtHide)) {
        for (QWidget* w : {static_cast<QWidget*>(pnlLabel(6)), static_cast<QWidget*>(pnlTot_[0]),
                           static_cast<QWidget*>(pnlLabel(5)), static_cast<QWidget*>(pnlTot_[1])})
            w->setVisible(false);
        HidePriceColumns(spDetail_, spMaster_, spTotal_);
    }
    FitOrderListWidth(*this);
    m_startLeft = x();
    m_startTop = y();
    m_startWidth = width();
    m_startHeight = height();
    if (gbSubscriberFlagB) {
        pnlLabel(20)->setGeometry(Tw(3420, 1350, 1110, 330));
        pnlLabel(14)->setGeometry(Tw(6300, 1350, 1110, 330));
        cmbAckDelType_->setGeometry(Tw(4590, 1350, 1500, 330));
        cmbAckShipType_->setGeometry(Tw(7470, 1350, 1500, 330));
        for (QWidget* w : {static_cast<QWidget*>(pnlLabel(20)), static_cast<QWidget*>(pnlLabel(14)),
                           static_cast<QWidget*>(cmbAckDelType_), static_cast<QWidget*>(cmbAckShipType_)})
            w->setVisible(true);
        cmbAckDelType_->setCurrentIndex(0);
        cmbAckShipType_->setCurrentIndex(0);
    }
    if (giOrdLimitHide == 1) {
        pnlLabel(5)->setVisible(false);
        pnlTot_[1]->setVisible(false);
    }

    pnlCust_->setCaption(gsOfficeName);
    pnlInfo_[0]->setCaption(gsOfficeTel);
    pnlInfo_[1]->setCaption(gsOfficeFax);
    const QDate today = platform::Today();
    hmDate_->ToDay();
    hmDate_->setText1(today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")));
    cboDateType_->setCurrentIndex(0);
    cboField1_->setCurrentIndex(0);
    cmbSort_->setCurrentIndex(int(WholeVal(Setting(kSortKey, QStringLiteral("0")))));

    if (giCustPart != 2) {
        m_ordPart = giCustPart;
        for (QPushButton* b : optOrdType_) b->setEnabled(false);
    } else {
        m_ordPart = kPartSupplier;
        for (QPushButton* b : optOrdType_) b->setEnabled(true);
    }

    pnlTitle_->setVisible(true);
    if (gbStaffLogin) {
        fbCust_->setVisible(true);
        pnlTitle_->setCaption(QStringLiteral("거래처선택"));
        // The customer box shows a code and a whole name: it and its label take the row from the
        // sort box to the panel's edge.
        pnlTitle_->setGeometry(Tw(5850, 2070, 1050, 330));
        fbCust_->setGeometry(Tw(6960, 2070, 2145, 330));
    } else {
        pnlTitle_->setCaption(QStringLiteral("미수금"));
        pnlTot_[2]->setVisible(true);
        fbCust_->setVisible(false);
    }

    // The new order's header reads the server's date and the credit: one that could not be read
    // has said so in its box, and the window opens without an order (no date, no credit shown).
    ClearHeaderOrShowNone();
    m_openOrdersAmt = 0;
    m_remainCredit = 0;

    // A staff sign-in has no customer yet: no empty brackets then.
    QString caption = QStringLiteral("V/X 주문서 관리") +
                      (gsCustName.trimmed().isEmpty() ? QString() : QStringLiteral(" -『") + gsCustName + QStringLiteral("』")) +
                      QStringLiteral(" Ver.") + QCoreApplication::applicationVersion();
    const QString homepage = platform::ConfigValue(QStringLiteral("operator"), QStringLiteral("homepage")).trimmed();
    if (!homepage.isEmpty()) caption += QStringLiteral("          홈페이지 - ") + homepage;
    setWindowTitle(caption);

    if (giSpecialIndustry == 29 && m_ordPart != kPartSupplier) ShowDaycareColumns(spDetail_, spMaster_);
    m_lastModifyMinVer = LastModifyMinVersion(gbOtherEditionDB, gbAutoSeqDB);
}

void FrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shownOnce_) return;
    shownOnce_ = true;
    AfterShow();
}

void FrmMain::AfterShow() {
    using namespace db;
    SelectOrdType(m_ordPart);
    if (gbProdPhotoShare) StartProdImageDownload();
    // A closing period that could not be read is told by the failed read's own box; the rest of
    // the start-up (the user's rights on menus and prices among it) still runs. The period is
    // read again by the next check that needs it. Once a read of the start-up has failed, its box
    // has said the data could not be read: this read failing again shows no second box.
    {
        std::optional<db::Action> quiet;
        if (detail::FailedStatements() > m_failedBeforeStart) quiet.emplace(db::Action::Unit::OwnRead);
        detail::RunReads([&] {
            bool notice = true, closed = false;
            CheckOrderClosingTime(notice, closed);
        });
    }
    if (fbCust_->isVisible()) fbCust_->setFocus(Qt::OtherFocusReason);
    if (Setting(kExpandKey, QStringLiteral("False")) == QLatin1String("True")) ToggleGridExpanded();

    if (gbStaffLoginAllowed) {
        mnuShortageProduct_->setVisible(
            PassAuthority(QStringLiteral("FRMRPT_SAFEINVN_ORDER"), QStringLiteral("적정 보유 미달 현황(주문서)")));
        GetLoginUserInfo();
        if (!gbStaffLogin) mnuOrdRoot()->setVisible(m_ordPart == kPartSupplier);
    }
    if (pnlList_->width() > PX(18000)) ApplySplitter(int(WholeVal(Setting(kSplitKey, QStringLiteral("4000")))));
    if (WholeVal(GetOption(opt::LedgerMenuHide)) == 1) mnuLedger_->setVisible(false);
}

void FrmMain::GetLoginUserInfo() {
    using namespace db;
    try {
        RecordsetPtr rs;
        if (OpenRS(rs, LoginUserInfoQuery(gsUCode)) > 0 && rs && !rs->EOF_()) {
            giDefSCode = int(WholeVal(rs->Fields(QStringLiteral("def_scode")).Value()));
            gsUserOfficeName = rs->Fields(QStringLiteral("compname")).Value();
        }
        CloseRS(rs);
        if (gsUCode != QLatin1String("00")) {
            gbBuyPriceHide = PassAuthority(QStringLiteral("BuyPriceHide"), QStringLiteral("매입가 숨김(특정화면)"));
            gbOtherOfficeBuyPriceHide = PassAuthority(QStringLiteral("OTHER_OFFICE_BUY_PRICE_HIDE"),
                                                      QStringLiteral("타사업장 매입가 숨김"));
        } else {
            gbBuyPriceHide = false;
            gbOtherOfficeBuyPriceHide = false;
        }
        giBoxDirectInput = int(WholeVal(GetOption(opt::BoxDirectInput)));
    } catch (const platform::AppError& e) {
        platform::MsgInfo(QStringLiteral("Error ") + QString::number(e.Number()) + QStringLiteral(" (") +
                          e.Description() + QStringLiteral(") in procedure GetLoginUserInfo of Module FrmMain"));
    }
}

void FrmMain::OnCngPwd() {
    QPointer<controls::FrmCngPWD> f = new controls::FrmCngPWD(this);
    shell::ShowModalForm(f, this);
    delete f.data();
}

void FrmMain::OnReInst() {
    // The manager replaces the program's files: every window's open edit is stored before it
    // starts, and the program ends once it has.
    if (!shell::StoreOpenEdits()) return;
    if (!shell::GoReInst(QString(), QStringLiteral("Ordavo1.exe"), true, true, true)) return;
    m_skipExitAsk = true;
    close();
}

void FrmMain::closeEvent(QCloseEvent* e) {
    // The program's end closes this window with the others: its own part of the close only.
    if (shell::ProgramEnding()) {
        e->accept();
        Unload();
        return;
    }
    // Closing this window ends the program, through its one way out: every window's open edit
    // is stored first (a refused one keeps the program running), then the question.
    shell::EndRequest end;
    end.closing = this;
    end.closeOwn = [this] { Unload(); };
    if (!m_skipExitAsk)
        end.confirm = [] {
            return platform::MsgYesNo(QStringLiteral("프로그램을 종료하시겠습니까?"), QStringLiteral("프로그램 종료"),
                                      true) == platform::vbYes;
        };
    e->setAccepted(shell::EndProgram(end));
}

bool FrmMain::WriteOpenEdit() {
    const int refused = m_refusedEdits;
    try {
        // The line grid's cell: its edit ends and is saved as leaving the cell saves it.
        CloseLineEditor();
        if (m_refusedEdits != refused) return false;
        // The header box, date or courier choice that has the focus, as leaving it writes it. A
        // box that shows the stored text again (its change was not saved) has nothing to write.
        for (int i = 0; i < 8; ++i)
            if (HeaderTextOpen(i)) htField_LostFocus(i);
        for (controls::DateBoxBase* d : hdField_)
            if (!d->FinishTyping()) return false;
        for (QComboBox* c : {cmbAckDelType_, cmbAckShipType_})
            if (c->hasFocus()) HeaderCombo_Focus(c, false);
    } catch (const platform::AppError& e) {
        // A statement that could not run: the edit is not stored. The connection's box has
        // reported a server out of reach; any other error is shown here.
        if (!detail::LastFailureLostConnection()) platform::ReportUncaughtError(e);
        return false;
    }
    return m_refusedEdits == refused;
}

bool FrmMain::WriteEditBeforeCommand() {
    if (EditOpen()) return WriteOpenEdit();
    // A line edit the grid ended as the focus left it for the control clicked, its handling
    // still waiting: it runs now, before the command.
    const int refused = m_refusedEdits;
    spDetail_->FlushEvents();
    return m_refusedEdits == refused;
}

std::function<void()> FrmMain::AfterOpenEdit(std::function<void()> command) {
    return [this, command = std::move(command)] {
        if (WriteOpenEdit()) command();
    };
}

bool FrmMain::HeaderTextOpen(int index) const {
    return htField_[size_t(index)]->HasEntered() && HeaderTextChanged(index);
}

bool FrmMain::HeaderTextChanged(int index) const {
    // Changed is the user's text against what is stored: a box that shows the stored text again
    // (the program wrote it, or the user typed it back) has nothing to write.
    const controls::YQText* t = htField_[size_t(index)];
    const QString column = HeaderFieldColumn(index);
    if (column.isEmpty() || !t->bChanged()) return false;
    const auto stored = m_storedHeader.constFind(column);
    return ShownOrdNo() == 0 || stored == m_storedHeader.constEnd() || t->Text() != *stored;
}

bool FrmMain::HeaderComboChanged(const QComboBox* combo) const {
    return combo->currentText() != (combo == cmbAckDelType_ ? m_oldDelCompany : m_oldShipKind);
}

void FrmMain::NoteCombosShown() {
    m_oldDelCompany = cmbAckDelType_->currentText();
    m_oldShipKind = cmbAckShipType_->currentText();
}

bool FrmMain::EditOpen() const {
    // The line grid's editor stays open on the active cell between edits: an edit is open once
    // its text is no longer the cell's.
    if (grid::CellEditChanged(spDetail_)) return true;
    // A syllable being composed in a box or cell of the window is typing under way.
    if (QObject* typing = platform::CompositionTarget();
        typing && typing->isWidgetType() && isAncestorOf(static_cast<QWidget*>(typing)))
        return true;
    for (int i = 0; i < 8; ++i)
        if (HeaderTextOpen(i)) return true;
    for (const controls::DateBoxBase* d : hdField_)
        if (d->Typing()) return true;
    return (cmbAckDelType_->hasFocus() && HeaderComboChanged(cmbAckDelType_)) ||
           (cmbAckShipType_->hasFocus() && HeaderComboChanged(cmbAckShipType_));
}

void FrmMain::WhenEditLeft(std::function<void()> f) {
    platform::WhenNoAction(this, [this, f] {
        if (!EditOpen()) {
            f();
            return;
        }
        QTimer::singleShot(kEditWaitMs, this, [this, f] { WhenEditLeft(f); });
    });
}

void FrmMain::Unload() {
    if (x() != m_startLeft || y() != m_startTop || width() != m_startWidth || height() != m_startHeight) {
        try {
            grid::SaveFormIni(this);
        } catch (const platform::AppError& e) {
            platform::ErrBox(e, QStringLiteral("Form_Unload of Module FrmMain"));
        }
    }
    grid::SetSessionPreview(nullptr);
    gFpPreview.reset();  // unloads the print windows
}

// ---------------------------------------------------------------------------------------------
// grids and layout

void FrmMain::InitOrderGrids() {
    using namespace db;
    GridDesignInputs in;
    in.staffLogin = gbStaffLogin;
    in.custPart = giCustPart;
    in.onBoxMode = giOnBoxMode;
    in.qtyDec = giQtyDec;
    in.priceDec = giPriceDec;
    in.amtDec = giAmtDec;
    in.lensOrder = gbLensOrder;
    in.specialIndustry = giSpecialIndustry;
    in.flagA = gbSubscriberFlagA;
    in.columnLock = InSubscriberList(lists::kColumnLock, gsMembID);
    in.shownProdCode = int(WholeVal(GetOption(opt::ShownProdCode)));
    const QString remark = GetOption(opt::SlipRemarkLength);
    in.remarkLength = int(WholeVal(remark));
    in.remarkColumn = m_lineRemarkMax;
    DesignDetailGrid(spDetail_, in);
    if (gbSubscriberFlagA) {
        pnlLabel(13)->setCaption(QStringLiteral("부피합계"));
        pnlLabel(13)->setVisible(true);
        pnlTot_[3]->setVisible(true);
    }
    DesignMasterGrid(spMaster_, gbStaffLogin, giAmtDec);
    DesignNoticeGrid(spNotice_);
    DesignTotalGrid(spTotal_, spDetail_, giAmtDec);
    AlignTotalGrid();
    ApplyStaffMenus();
    m_lastSplitValue = 4000;
}

void FrmMain::AlignTotalGrid() {
    const int cols = std::min(spDetail_->model()->columnCount(), spTotal_->model()->columnCount());
    for (int c = 0; c < cols; ++c) {
        const bool hidden = spDetail_->isColumnHidden(c);
        if (spTotal_->isColumnHidden(c) != hidden) spTotal_->setColumnHidden(c, hidden);
        if (!hidden && spTotal_->columnWidth(c) != spDetail_->columnWidth(c))
            spTotal_->setColumnWidth(c, spDetail_->columnWidth(c));
    }
    if (spDetail_->verticalHeader()->isVisible() && spTotal_->verticalHeader()->isVisible())
        spTotal_->verticalHeader()->setFixedWidth(spDetail_->verticalHeader()->width());
    spTotal_->horizontalScrollBar()->setValue(spDetail_->horizontalScrollBar()->value());
}

bool FrmMain::eventFilter(QObject* o, QEvent* e) {
    if (o == centralWidget() && e->type() == QEvent::Resize) ArrangePanels();
    if (o == htField_[3] && e->type() == QEvent::EnabledChange) htField_[6]->setEnabled(htField_[3]->isEnabled());
    return QMainWindow::eventFilter(o, e);
}

void FrmMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (isMinimized()) return;
    // The window keeps a least size; the minimum size holds it while the user drags.
    const QSize least(PX(4635), PY(5000));
    if (width() < least.width() || height() < least.height())
        resize(std::max(width(), least.width()), std::max(height(), least.height()));
}

void FrmMain::ArrangePanels() {
    if (isMinimized() || arranging_) return;
    QWidget* c = centralWidget();
    const int innerW = c->width(), innerH = c->height();
    if (innerW < PX(6000) || 2 * spDetail_->x() >= pnlList_->width()) return;
    arranging_ = true;
    const int rightW = pnlRight_->width();
    for (QFrame* p : {pnlTop_, pnlTop2_, pnlList_, pnlBottom_}) p->resize(innerW - rightW, p->height());
    pnlRight_->move(pnlTop_->width(), pnlRight_->y());
    pnlList_->resize(pnlList_->width(), innerH - pnlList_->y() - pnlBottom_->height());
    pnlBottom_->move(pnlBottom_->x(), innerH - pnlBottom_->height());
    pnlRight_->resize(rightW, innerH - pnlRight_->y());
    spDetail_->resize(pnlList_->width() - 2 * spDetail_->x(), pnlList_->height() - 2 * spDetail_->y());
    spTotal_->resize(pnlBottom_->width() - 2 * spTotal_->x(), pnlBottom_->height() - 2 * spTotal_->y());
    spNotice_->resize(pnlRight_->width() - PX(100), spNotice_->height());
    spMaster_->resize(pnlRight_->width() - PX(100), pnlRight_->height() - spMaster_->y() - PY(60));
    if (m_gridExpanded) {
        m_saveDetailWidth = spDetail_->width();
        m_saveListWidth = pnlList_->width();
        m_saveBottomWidth = pnlBottom_->width();
        m_saveTotalWidth = spTotal_->width();
        for (QWidget* w : {static_cast<QWidget*>(pnlList_), static_cast<QWidget*>(pnlBottom_),
                           static_cast<QWidget*>(spDetail_), static_cast<QWidget*>(spTotal_)}) {
            w->resize(w->width() + rightW, w->height());
            w->raise();
        }
    }
    arranging_ = false;
    if (pnlList_->width() > PX(18000)) {
        scrSizeControl_->move(pnlTop_->width() - PX(5500), scrSizeControl_->y());
        scrSizeControl_->setVisible(true);
        ApplySplitter(int(WholeVal(Setting(kSplitKey, QStringLiteral("4000")))));
    } else {
        scrSizeControl_->setVisible(false);
    }
}

void FrmMain::ApplySplitter(int value) {
    value = std::clamp(value, scrSizeControl_->minimum(), scrSizeControl_->maximum());
    if (scrSizeControl_->value() != value) {
        scrSizeControl_->setValue(value);  // raises the change
    } else if (value != m_lastSplitValue) {
        OnSplitterChange(value);
    }
}

void FrmMain::OnSplitterChange(int value) {
    const int d = PX(m_lastSplitValue - value);
    m_lastSplitValue = value;
    pnlList_->resize(pnlList_->width() - d, pnlList_->height());
    spDetail_->resize(spDetail_->width() - d, spDetail_->height());
    pnlRight_->setGeometry(pnlRight_->x() - d, pnlRight_->y(), pnlRight_->width() + d, pnlRight_->height());
    spMaster_->resize(spMaster_->width() + d, spMaster_->height());
    SaveSetting(kSplitKey, QString::number(value));
}

void FrmMain::ToggleGridExpanded() {
    if (m_gridExpanded) {
        pnlList_->resize(m_saveListWidth, pnlList_->height());
        pnlBottom_->resize(m_saveBottomWidth, pnlBottom_->height());
        spDetail_->resize(m_saveDetailWidth, spDetail_->height());
        spTotal_->resize(m_saveTotalWidth, spTotal_->height());
        m_gridExpanded = false;
    } else {
        m_saveDetailWidth = spDetail_->width();
        m_saveListWidth = pnlList_->width();
        m_saveBottomWidth = pnlBottom_->width();
        m_saveTotalWidth = spTotal_->width();
        const int rightW = pnlRight_->width();
        for (QWidget* w : {static_cast<QWidget*>(pnlList_), static_cast<QWidget*>(pnlBottom_),
                           static_cast<QWidget*>(spDetail_), static_cast<QWidget*>(spTotal_)}) {
            w->resize(w->width() + rightW, w->height());
            w->raise();
        }
        m_gridExpanded = true;
    }
    SaveSetting(kExpandKey, m_gridExpanded ? QStringLiteral("True") : QStringLiteral("False"));
}

shell::SSPanel* FrmMain::pnlLabel(int i) const { return pnlLabel_.value(i); }
QAction* FrmMain::mnuOrdRoot() const { return mnuOrdRootMenu_->menuAction(); }

}  // namespace order
