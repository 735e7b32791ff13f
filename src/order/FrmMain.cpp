#include "order/FrmMain.h"

#include <QApplication>
#include <QHash>
#include <cmath>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>

#include "controls/DateBox.h"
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
#include "grid/SpreadGrid.h"
#include "grid/modExcel_sp.h"
#include "grid/modFormIni.h"
#include "grid/modSpreadPrint.h"
#include "grid/modSpread60.h"
#include "grid/modSubTotal.h"
#include "order/LineEntry.h"
#include "order/LineRules.h"
#include "order/OrderGrids.h"
#include "order/OrderPrint.h"
#include "order/OrderSql.h"
#include "order/OrderWindows.h"
#include "order/SubscriberLists.h"
#include "platform/AppError.h"
#include "select/ProdPickRec.h"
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
namespace {

// Layout constants are twips.
int PX(double tw) { return tw >= 0 ? platform::TwipsToPixelsX(tw) : -platform::TwipsToPixelsX(-tw); }
int PY(double tw) { return tw >= 0 ? platform::TwipsToPixelsY(tw) : -platform::TwipsToPixelsY(-tw); }
QRect Tw(double l, double t, double w, double h) { return QRect(PX(l), PY(t), PX(w), PY(h)); }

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

// The numeric value of a text, as a whole number.
long WholeVal(const QString& text) {
    const double v = platform::Val(text);
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return 0;
    return long(std::trunc(v));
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

QList<QAbstractButton*> Buttons(const std::array<QPushButton*, 5>& a) {
    QList<QAbstractButton*> l;
    for (QPushButton* b : a) l << b;
    return l;
}

// The "yymmddhhmm" registration time as the header shows it.
QString OrdTimeCaption(const QString& ordtime) {
    const QString t = ordtime.trimmed();
    if (t.isEmpty()) return QStringLiteral("20");
    bool digits = !t.isEmpty();
    for (QChar c : t) digits = digits && c.isDigit();
    if (!digits) return QStringLiteral("20") + t;
    const QString d = t.rightJustified(10, QLatin1Char('0'));
    const qsizetype extra = d.size() - 10;
    return QStringLiteral("20") + d.left(2 + extra) + QLatin1Char('-') + d.mid(2 + extra, 2) + QLatin1Char('-') +
           d.mid(4 + extra, 2) + QLatin1Char(' ') + d.mid(6 + extra, 2) + QLatin1Char(':') + d.mid(8 + extra, 2);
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
    setObjectName(QStringLiteral("FrmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(MainIcon());
    gFpPreview = std::make_unique<grid::cFpPreview>();
    gFpPreview->SetAppName(platform::gsAppTitle);
    BuildMenus();
    BuildControls();
    ConnectGrids();
    resize(PX(15270), PY(10200));
    setMinimumSize(PX(4635), PY(5000));
    Load();
    loaded_ = true;
}

FrmMain::~FrmMain() = default;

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

    connect(mnuLedger_, &QAction::triggered, this, [this] { mnuLedger_Click(); });
    connect(mnuCngPwd_, &QAction::triggered, this, [this] { OnCngPwd(); });
    connect(mnuNewCust_, &QAction::triggered, this, [this] { mnuNewCust_Click(); });
    connect(mnuHanBreak_, &QAction::triggered, this, [this] { mnuHanBreak_Click(); });
    connect(mnuHomePage_, &QAction::triggered, this, [this] { mnuHomePage_Click(); });
    connect(mnuSupport_, &QAction::triggered, this, [this] { mnuSupport_Click(); });
    connect(mnuReInst_, &QAction::triggered, this, [this] { OnReInst(); });
    connect(mnuAboutVX_, &QAction::triggered, this, [this] { mnuAboutVX_Click(); });
    connect(mnuShortageProduct_, &QAction::triggered, this, [this] { mnuShortageProduct_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(mnuOrdbook_[size_t(i)], &QAction::triggered, this, [this, i] { mnuOrdbook_Click(i); });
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
    btnSmart_ = Button(pnlTop_, QStringLiteral("btnSmart"), QStringLiteral("스마트폰수발주       "),
                       Tw(2295, 45, 1050, 450));
    btnNew_ = Button(pnlTop_, QStringLiteral("btnNew"), QStringLiteral("새 주문서(&N)    "), Tw(3345, 45, 960, 450));
    btnPrint_ = Button(pnlTop_, QStringLiteral("btnPrint"), QStringLiteral("인쇄 F7  "), Tw(4305, 45, 780, 450));
    btnOrdCopy_ =
        Button(pnlTop_, QStringLiteral("btnOrdCopy"), QStringLiteral("주문복사(&P)    "), Tw(5085, 45, 960, 450));
    btnRecDelDetail_ =
        Button(pnlTop_, QStringLiteral("btnRecDelDetail"), QStringLiteral("삭제(F4)    "), Tw(6045, 45, 900, 450));
    btnRecDel_ = Button(pnlTop_, QStringLiteral("btnRecDel"), QStringLiteral("전체삭제    "), Tw(6945, 45, 960, 450));
    btnClose_ = Button(pnlTop_, QStringLiteral("btnClose"), QStringLiteral("닫기 &C   "), Tw(7965, 45, 1050, 450));
    for (QPushButton* b : {btnNew_, btnOrdCopy_, btnRecDelDetail_, btnRecDel_}) b->setEnabled(false);
    pnlTop_->setStyleSheet(QStringLiteral("QPushButton { padding: 1px 2px; }"));
    connect(btnSmart_, &QPushButton::clicked, this, [this] { btnSmart_Click(); });
    connect(btnNew_, &QPushButton::clicked, this, [this] { btnNew_Click(); });
    connect(btnPrint_, &QPushButton::clicked, this, [this] { btnPrint_Click(); });
    connect(btnOrdCopy_, &QPushButton::clicked, this, [this] { btnOrdCopy_Click(); });
    connect(btnRecDelDetail_, &QPushButton::clicked, this, [this] { btnRecDelDetail_Click(); });
    connect(btnRecDel_, &QPushButton::clicked, this, [this] { btnRecDel_Click(); });
    connect(btnClose_, &QPushButton::clicked, this, [this] { close(); });

    // Label panels at lefts 135, 3420, 6300 (1110 x 330), their values at 1305, 4590, 7470.
    const double labelLeft[3] = {135, 3420, 6300};
    const double valueLeft[3] = {1305, 4590, 7470};
    auto label = [&](int column, double top, const QString& caption) {
        return Panel(pnlTop_, caption, Tw(labelLeft[column], top, 1110, 330), true);
    };
    auto value = [&](int column, double top, double width = 1815) {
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
        connect(d, &controls::DateBoxBase::Change, this, [this, i] { hdField_Change(i); });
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
    for (shell::SSPanel* p : pnlTot_) p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    label(0, 1710, QStringLiteral("진행상태"));
    pnlState_ = Frame(pnlTop_, QStringLiteral("pnlState"), Tw(1305, 1710, 4995, 330));
    stateGroup_ = new QButtonGroup(this);
    stateGroup_->setExclusive(true);
    const QStringList states = {QStringLiteral("작성"), QStringLiteral("신청"), QStringLiteral("접수"),
                                QStringLiteral("배송"), QStringLiteral("도착")};
    for (int i = 0; i < 5; ++i) {
        optState_[size_t(i)] =
            Indexed(Button(pnlState_, {}, states[i], Tw(15 + i * 990, 15, 750, 300), true), QStringLiteral("optState"), i);
        stateGroup_->addButton(optState_[size_t(i)], i);
        if (i < 4) {
            auto* arrow = new QLabel(QStringLiteral("▷"), pnlState_);
            arrow->setGeometry(Tw(780 + i * 990, 15, 225, 300));
            arrow->setAlignment(Qt::AlignCenter);
        }
    }
    connect(stateGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) optState_Click(id);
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
        btnQuery_Click();
    });
    pnlTitle_ = Panel(pnlTop_, QStringLiteral("거래처선택"), Tw(6300, 2070, 1110, 330), true);
    pnlTitle_->setObjectName(QStringLiteral("pnlTitle"));
    fbCust_ = new controls::ucFindBox(pnlTop_);
    fbCust_->setObjectName(QStringLiteral("fbCust"));
    fbCust_->setGeometry(value(2, 2070, 1620));
    fbCust_->setFindType(0);
    fbCust_->setBAddNew(true);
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

    // ---- the lines and their totals ----
    pnlList_ = Frame(central, QStringLiteral("pnlList"), Tw(0, 2460, 9150, 7260));
    spDetail_ = Grid(pnlList_, QStringLiteral("spDetail"), Tw(60, 45, 9060, 7200));
    // The totals grid is one row without headings, as high as a row of the program's font.
    pnlBottom_ = Frame(central, QStringLiteral("pnlBottom"), Tw(0, 9660, 9120, 495));
    spTotal_ = Grid(pnlBottom_, QStringLiteral("spTotal"), Tw(45, 45, 9030, 405));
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
    hmDate_->setGeometry(Tw(990, 1515, 3780, 330));
    btnQuery_ = Button(pnlRight_, QStringLiteral("btnQuery"), QStringLiteral("조회 F5  "), Tw(4800, 1515, 1155, 600));
    spMaster_ = Grid(pnlRight_, QStringLiteral("spMaster"), Tw(45, 2205, 5910, 7905));
    connect(btnQuery_, &QPushButton::clicked, this, [this] { btnQuery_Click(); });
    connect(btnShowDetail_, &QPushButton::clicked, this, [this] { btnShowDetail_Click(); });
    auto queryWhenVisible = [this] {
        if (isVisible()) btnQuery_Click();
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
    key(Qt::Key_F5, [this] { btnQuery_Click(); });
    key(Qt::Key_F7, [this] { btnPrint_Click(); });
    key(Qt::Key_F8, [this] { ExportDetailToExcel(); });

    // The panels follow the window's size.
    central->installEventFilter(this);
}

void FrmMain::ConnectGrids() {
    grid::SpreadGrid* d = spDetail_;
    connect(d, &grid::SpreadGrid::KeyDown, this, [this](int& code, int shift) { spDetail_KeyDown(code, shift); });
    connect(d, &grid::SpreadGrid::KeyPress, this, [this](int& ascii) { LineKeyPress(m_keys, ascii); });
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
        if (button == 2) ShowSpreadMenu(spMaster_);
    });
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
    using namespace db;
    m_isDovraList = ReadSubscriberSwitches();
    m_opt = ReadStartupOptions();

    m_skipExitAsk = false;
    m_custTaxMode = -1;
    if (!gsCustCode.isEmpty()) {
        try {
            m_custTaxMode = int(WholeVal(GetScalar(CustTaxModeQuery(gsCustCode))));
        } catch (const platform::AppError&) {
            // The statement's failure has been shown; the customer counts as without tax mode.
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
    m_startLeft = x();
    m_startTop = y();
    m_startWidth = width();
    m_startHeight = height();

    if (PricesHidden(gbStaffLoginAllowed, gbStaffLogin, giOnAmtHide)) {
        for (QWidget* w : {static_cast<QWidget*>(pnlLabel(6)), static_cast<QWidget*>(pnlTot_[0]),
                           static_cast<QWidget*>(pnlLabel(5)), static_cast<QWidget*>(pnlTot_[1])})
            w->setVisible(false);
        HidePriceColumns(spDetail_, spMaster_, spTotal_);
    }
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
    } else {
        pnlTitle_->setCaption(QStringLiteral("미수금"));
        pnlTot_[2]->setVisible(true);
        fbCust_->setVisible(false);
    }

    ClearOrderHeader(0);
    m_openOrdersAmt = 0;
    m_remainCredit = 0;

    QString caption = QStringLiteral("V/X 주문서 관리") + QStringLiteral(" -『") + gsCustName +
                      QStringLiteral("』 Ver.") + QCoreApplication::applicationVersion();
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
    bool notice = true, closed = false;
    CheckOrderClosingTime(notice, closed);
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
    if (!shell::GoReInst(QString(), QStringLiteral("Ordavo1.exe"), true, true, true)) return;
    m_skipExitAsk = true;
    close();
}

void FrmMain::closeEvent(QCloseEvent* e) {
    if (!m_skipExitAsk &&
        platform::MsgYesNo(QStringLiteral("프로그램을 종료하시겠습니까?"), QStringLiteral("프로그램 종료"), true) ==
            platform::vbNo) {
        e->ignore();
        return;
    }
    e->accept();
    Unload();
}

void FrmMain::Unload() {
    if (x() != m_startLeft || y() != m_startTop || width() != m_startWidth || height() != m_startHeight) {
        try {
            grid::SaveFormIni(this);
        } catch (const platform::AppError& e) {
            platform::ErrBox(e, QStringLiteral("Form_Unload of Module FrmMain"));
        }
    }
    db::DBClose();
    shell::UnloadFormsExcept(objectName());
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
    DesignDetailGrid(spDetail_, in);
    if (gbSubscriberFlagA) {
        pnlLabel(13)->setCaption(QStringLiteral("부피합계"));
        pnlLabel(13)->setVisible(true);
        pnlTot_[3]->setVisible(true);
    }
    DesignMasterGrid(spMaster_, gbStaffLogin, giAmtDec);
    DesignNoticeGrid(spNotice_);
    DesignTotalGrid(spTotal_, spDetail_, giAmtDec);
    ApplyStaffMenus();
    m_lastSplitValue = 4000;
}

bool FrmMain::eventFilter(QObject* o, QEvent* e) {
    if (o == centralWidget() && e->type() == QEvent::Resize) ArrangePanels();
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

// ---------------------------------------------------------------------------------------------
// order kind

void FrmMain::SelectOrdType(int index) {
    QPushButton* b = optOrdType_[size_t(index == 1 ? 1 : 0)];
    if (b->isChecked()) {
        optOrdType_Click(index == 1 ? 1 : 0);
    } else {
        b->setChecked(true);  // raises the click
    }
}

void FrmMain::optOrdType_Click(int index) {
    using namespace db;
    m_ordPart = index;
    const bool writable = index == kPartPurchase;
    for (QPushButton* b : {btnNew_, btnOrdCopy_, btnRecDelDetail_, btnRecDel_}) b->setEnabled(writable);
    if (giOrdLimitHide != 1) {
        pnlLabel(5)->setVisible(writable);
        pnlTot_[1]->setVisible(writable);
    }
    hdField_[0]->SetEnabled(writable);
    hdField_[1]->SetEnabled(writable);
    if (gbStaffLogin && !gbStaffSpecial) hdField_[1]->SetEnabled(false);
    for (int i : {5, 7, 0, 4, 1, 2, 3}) htField_[size_t(i)]->setLocked(!writable);
    if (gbSubscriberFlagB) {
        cmbAckDelType_->setEnabled(writable);
        cmbAckShipType_->setEnabled(writable);
    }
    grid::SpreadGrid* sp = spDetail_;
    if (writable) {
        sp->setOperationMode(grid::kOpNormal);
        sp->setEditModePermanent(true);
        sp->setEditModeReplace(true);
        sp->setCol(-1);
        sp->setRow(-1);
        sp->setLock(false);
        for (int c : {dc::Unit, dc::Price, dc::Amount, dc::PCode2, dc::PackQnt}) grid::SetColLock(sp, c, true, true);
        if (gbStaffLogin) grid::SetColLock(sp, dc::Price, true, false);
        sp->setSelectBlockOptions(0);
        if (gbSubscriberFlagA) grid::SetColLock(sp, dc::Volume, true, true);
    } else {
        sp->setOperationMode(grid::kOpRowMode);
        sp->setCol(-1);
        sp->setRow(-1);
        sp->setLock(true);
        sp->setEditModePermanent(false);
        sp->setEditModeReplace(false);
        sp->setSelectBlockOptions(1);
    }
    const bool oneId = InSubscriberList(lists::kOneId, gsDBUser) || gbSubscriberFlagB;
    if (!m_changingCust) {
        btnQuery_Click();
        if (oneId && btnNew_->isEnabled()) btnNew_Click();
        if (spMaster_->MaxRows() > 0) {
            spMaster_->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (btnNew_->isEnabled()) btnNew_Click();
}

bool FrmMain::IsReceiptClosed(int& state) {
    // The state rules of the order belong to the state workflow; until it is built the stored
    // state decides.
    if (shell::GetSelOptionIdx(Buttons(optState_)) > 1) return true;
    state = int(WholeVal(db::GetScalar(QStringLiteral("SELECT ordstate FROM ordbook_m WHERE ordno = ") +
                                       QString::number(ShownOrdNo()))));
    return state >= 2;
}

// ---------------------------------------------------------------------------------------------
// order list

void FrmMain::btnQuery_Click() {
    platform::WaitCursor wait;
    m_skipStateClick = true;
    Refresh_Sheet_mst();
    m_skipStateClick = false;
    RefreshNotices();
}

void FrmMain::Refresh_Sheet_mst() {
    using namespace db;
    grid::SpreadGrid* sp = spMaster_;
    sp->setMaxRows(0);
    sp->setReDraw(false);
    OrderListParams p;
    p.ordPart = m_ordPart;
    p.staffLogin = gbStaffLogin;
    p.custCode = gsCustCode;
    p.userCode = gsUCode;
    p.specialIndustry = giSpecialIndustry;
    p.byDeliveryDate = cboDateType_->currentIndex() != 0;
    p.from = hmDate_->Text1();
    p.to = hmDate_->Text2();
    p.stateFilter = std::max(0, cboField1_->currentIndex());
    RecordsetPtr rs, sites;
    const long n = OpenRS(rs, OrderListQuery(p));
    sp->setMaxRows(rs && n > 0 ? int(n) : 0);
    if (rs && n > 0) {
        const bool daycare = giSpecialIndustry == 29 && m_ordPart != kPartSupplier;
        if (daycare) OpenRS(sites, DaycareSitesQuery(gsCustCode, giOCode));
        const int stateColors[3] = {grid::RGB(255, 0, 255), grid::RGB(255, 0, 0), grid::RGB(0, 0, 255)};
        int r = 0;
        for (rs->MoveFirst(); !rs->EOF_() && r < sp->MaxRows(); rs->MoveNext()) {
            ++r;
            const Recordset& row = *rs;
            const int state = int(WholeVal(row[QStringLiteral("ordstate")]));
            const QString deldate = row[QStringLiteral("deldate")];
            sp->SetText(1, r, row[QStringLiteral("orddate")]);
            sp->SetText(2, r, row[QStringLiteral("ordno")]);
            sp->SetText(3, r, cboField1_->itemText(state + 1));
            if (state >= 0 && state <= 2) {
                sp->setCol(3);
                sp->setRow(r);
                sp->setForeColor(stateColors[state]);
            }
            sp->SetText(4, r, deldate.isEmpty() ? QStringLiteral("보관중") : deldate);
            sp->SetText(5, r, row[QStringLiteral("cnt")]);
            sp->SetText(6, r, row[QStringLiteral("sumtot")]);
            sp->SetText(7, r, row[QStringLiteral("compname")]);
            sp->SetText(8, r, row[QStringLiteral("ccode")]);
            if (daycare && sites && sites->RecordCount() > 0) {
                const QString code = row[QStringLiteral("nursery_code")];
                // An order none of whose lines has a centre has nothing to look for.
                if (!code.isEmpty()) {
                    sites->MoveFirst();
                    sites->Find(QStringLiteral("code = ") + QString::number(WholeVal(code)));
                    if (!sites->EOF_()) sp->SetText(9, r, (*sites)[QStringLiteral("constname")]);
                    sites->MoveFirst();
                }
            }
        }
        AddListTotalRow();
        grid::InsertSubTotal(sp, 1, {5, 6}, 1, 2, 0, false, 0, 0, grid::kSubTotalLabel);
    } else if (isVisible()) {
        platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1);
    }
    CloseRS(rs);
    CloseRS(sites);
    if (sp->MaxRows() > 1) {
        for (int r = sp->MaxRows() - 1; r >= 1; --r) {
            if (WholeVal(grid::GetCellText(sp, 2, r)) != 0) {
                sp->SetActiveCell(1, r);
                break;
            }
        }
        const int active = sp->ActiveRow();
        if (!gbStaffLogin || !fbCust_->code().isEmpty()) {
            ShowOrder(WholeVal(grid::GetCellText(sp, 2, active)));
        } else if (!m_changingCust && !m_settingCustFromList) {
            m_settingCustFromList = true;
            fbCust_->setCode(grid::GetCellText(sp, 8, active));
            fbCust_->setText(grid::GetCellText(sp, 7, active));
            LoadOrderCustomer(grid::GetCellText(sp, 8, active));
            ShowOrder(WholeVal(grid::GetCellText(sp, 2, active)));
            m_settingCustFromList = false;
        }
    }
    if ((InSubscriberList(lists::kOneId, gsDBUser) || gbSubscriberFlagB) && sp->MaxRows() > 0)
        sp->SetActiveCell(1, sp->MaxRows());
    if (sp->isVisible()) sp->setFocus(Qt::OtherFocusReason);
    sp->setReDraw(true);
}

void FrmMain::AddListTotalRow() {
    grid::InsertTotalRow(spMaster_, 1, true, QStringLiteral("[합 계]"), grid::RGB(224, 240, 224), -1);
    grid::SetColSumFormula(spMaster_, 5, true, -1);
    grid::SetColSumFormula(spMaster_, 6, true, -1);
}

void FrmMain::spMaster_LeaveCell(int, int Row, int, int NewRow, bool&) {
    if (NewRow == Row || NewRow <= 0) return;
    const long ordNo = WholeVal(grid::GetCellText(spMaster_, 2, NewRow));
    if (!db::gbStaffLogin) {
        ShowOrder(ordNo);
        return;
    }
    m_settingCustFromList = true;
    fbCust_->setCode(grid::GetCellText(spMaster_, 8, NewRow));
    fbCust_->setText(grid::GetCellText(spMaster_, 7, NewRow));
    LoadOrderCustomer(grid::GetCellText(spMaster_, 8, NewRow));
    ShowOrder(ordNo);
    m_settingCustFromList = false;
}

// ---------------------------------------------------------------------------------------------
// order header

long FrmMain::ShownOrdNo() const { return WholeVal(lblCode_->Caption()); }

void FrmMain::SetOrdNo(long ordNo) {
    const QString caption = QString::number(ordNo);
    if (lblCode_->Caption() == caption) return;
    lblCode_->setCaption(caption);
    lblCode_Change();
}

void FrmMain::lblCode_Change() {
    if (m_ordPart != kPartPurchase) return;
    const bool stored = ShownOrdNo() != 0;
    for (QPushButton* b : {btnRecDelDetail_, btnRecDel_, btnNew_, btnOrdCopy_}) b->setEnabled(stored);
}

QString FrmMain::GetServerDate() {
    return db::GetScalar(QStringLiteral("SELECT CURDATE()")).left(10);
}

void FrmMain::CloseLineEditor() {
    // An edit open in the line grid belongs to the order shown now: it is written and its end
    // handled before another order (or a new one) takes the grid.
    if (spDetail_->IsEditing()) spDetail_->EndEdit();
    spDetail_->FlushEvents();
}

void FrmMain::ShowOrder(long ordNo) {
    using namespace db;
    CloseLineEditor();
    DispMaster(ordNo);
    LoadOrderDetail();
    const QList<QWidget*> editSet = [this] {
        QList<QWidget*> l{hdField_[0], hdField_[1], htField_[5], htField_[7], htField_[0], htField_[4],
                          htField_[1], htField_[2], htField_[3], btnZipcode_};
        if (gbSubscriberFlagB) l << cmbAckDelType_ << cmbAckShipType_;
        return l;
    }();
    auto editSetOff = [&] {
        for (QWidget* w : editSet) {
            if (auto* d = qobject_cast<controls::DateBoxBase*>(w))
                d->SetEnabled(false);
            else
                w->setEnabled(false);
        }
    };
    if (m_lockPastOrders && GetServerDate() > hdField_[0]->Text()) editSetOff();
    if (m_ordRoute == 0) editSetOff();
    if (giSpecialIndustry == 29) hdField_[1]->SetEnabled(false);
    if (InSubscriberList(lists::kSubmitLock, gsDBUser) && optState_[1]->isChecked()) {
        for (QWidget* w : {static_cast<QWidget*>(optState_[0]), static_cast<QWidget*>(btnRecDel_),
                           static_cast<QWidget*>(btnRecDelDetail_), static_cast<QWidget*>(spDetail_)})
            w->setEnabled(false);
    }
}

void FrmMain::ClearOrderHeader(long ordNo) {
    using namespace db;
    SetOrdNo(0);
    m_ordRoute = 1;
    m_lockPastOrders = false;
    const QString server = GetServerDate();
    const QString local = platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
    if (local != server) {
        platform::MsgInfo(QStringLiteral("내컴퓨터의 일자와 서버컴퓨터의 일자가 서로 다릅니다. 내컴퓨터의 일자를 확인 후 "
                                         "수정바랍니다.") +
                          QStringLiteral("\r\n\r\n") + QStringLiteral("내컴퓨터 일자: ") + local +
                          QStringLiteral("\r\n") + QStringLiteral("서버     일자: ") + server);
    }
    hdField_[0]->setText(server);
    hdField_[0]->SetEnabled(false);
    QString delivery = server;
    if (InSubscriberList(lists::kNextDayDelivery, gsMembID)) {
        const QDate d = QDate::fromString(server, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) delivery = d.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    }
    m_loadingHeader = true;
    hdField_[1]->setText(delivery);
    m_loadingHeader = false;
    hdField_[1]->SetEnabled(m_ordPart == kPartPurchase);
    m_oldDelDate = hdField_[1]->Text();
    if (gbStaffLogin && !gbStaffSpecial) hdField_[1]->SetEnabled(false);
    if (gbSubscriberFlagB) {
        cmbAckDelType_->setCurrentIndex(0);
        cmbAckShipType_->setCurrentIndex(0);
    }
    if (giSpecialIndustry == 29) hdField_[1]->SetEnabled(false);
    for (controls::YQText* t : htField_) t->setText(t->AcceptType() == 1 ? QStringLiteral("0") : QString());
    htField_[5]->setEnabled(true);
    if (gbSubscriberFlagB) {
        cmbAckDelType_->setEnabled(true);
        cmbAckShipType_->setEnabled(true);
    }
    if (m_ordPart == kPartPurchase) {
        for (int i : {7, 0, 4, 1, 2, 3}) htField_[size_t(i)]->setEnabled(true);
        btnZipcode_->setEnabled(true);
    }
    lblOrdTime_->setCaption(QString());
    m_settingState = true;
    optState_[0]->setChecked(true);
    m_settingState = false;
    for (int i = 0; i < 5; ++i) optState_[size_t(i)]->setEnabled(i < 2);
    pnlTot_[0]->setCaption(QStringLiteral("0 "));
    RefreshCredit(ordNo);
}

void FrmMain::DispMaster(long ordNo) {
    using namespace db;
    ClearOrderHeader(ordNo);
    if (ordNo == 0) return;
    RecordsetPtr rs;
    if (OpenRS(rs, OrderHeaderQuery(ordNo)) <= 0 || !rs || rs->EOF_()) {
        CloseRS(rs);
        platform::MsgInfo(QStringLiteral("주문서 자료를 찾을 수 없습니다.(코드:") + QString::number(ordNo) +
                          QStringLiteral(")"));
        return;
    }
    const Recordset& m = *rs;
    m_ordRoute = int(WholeVal(m[QStringLiteral("route")]));
    if (gbStaffLoginAllowed && gbStaffLogin) m_ordRoute = 1;
    hdField_[0]->setText(m[QStringLiteral("orddate")]);
    m_loadingHeader = true;
    hdField_[1]->setText(m[QStringLiteral("deldate")]);
    m_loadingHeader = false;
    m_oldDelDate = hdField_[1]->Text();
    htField_[5]->setText(m[QStringLiteral("bigo")]);
    if (gbSubscriberFlagB) {
        cmbAckDelType_->setCurrentIndex(int(WholeVal(m[QStringLiteral("ask_delivery_type")])));
        cmbAckShipType_->setCurrentIndex(int(WholeVal(m[QStringLiteral("ask_shipping_type")])));
    }
    if (m_ordPart == kPartPurchase && giOnDeliveryInfo == 1) {
        const char* columns[] = {"shop_receiver_phone01", "shop_receiver_zipcode", "shop_receiver_address",
                                 "shop_memo", "shop_receiver_phone02", nullptr, "shop_phone02", "shop_receiver_uname"};
        for (int i = 0; i < 8; ++i)
            if (columns[i]) htField_[size_t(i)]->setText(m[QString::fromLatin1(columns[i])]);
    }
    const int state = int(WholeVal(m[QStringLiteral("ordstate")]));
    if (state >= 0 && state <= 4) {
        m_settingState = true;
        optState_[size_t(state)]->setChecked(true);
        m_settingState = false;
    }
    for (int i = 0; i < 5; ++i) optState_[size_t(i)]->setEnabled(i >= state);
    if (m_ordPart == kPartPurchase) {
        optState_[2]->setEnabled(false);
        optState_[3]->setEnabled(false);
        if (state <= 2) optState_[4]->setEnabled(false);
    } else {
        optState_[1]->setEnabled(false);
        optState_[4]->setEnabled(false);
    }
    if (m_ordPart == kPartPurchase && state > 1) {
        for (QWidget* w : {static_cast<QWidget*>(htField_[5]), static_cast<QWidget*>(htField_[7]),
                           static_cast<QWidget*>(htField_[0]), static_cast<QWidget*>(htField_[4]),
                           static_cast<QWidget*>(htField_[1]), static_cast<QWidget*>(htField_[2]),
                           static_cast<QWidget*>(htField_[3]), static_cast<QWidget*>(btnZipcode_)})
            w->setEnabled(false);
        hdField_[0]->SetEnabled(false);
        hdField_[1]->SetEnabled(false);
        if (gbSubscriberFlagB) {
            cmbAckDelType_->setEnabled(false);
            cmbAckShipType_->setEnabled(false);
        }
    }
    lblOrdTime_->setCaption(OrdTimeCaption(m[QStringLiteral("ordtime")]));
    SetOrdNo(WholeVal(m[QStringLiteral("ordno")]));
    CloseRS(rs);
}

void FrmMain::btnNew_Click() {
    CloseLineEditor();
    ClearOrderHeader(0);
    spDetail_->setMaxRows(0);
    AddBlankRow();
    spDetail_->SetActiveCell(dc::Name, 1);
    if (InSubscriberList(lists::kSubmitLock, db::gsDBUser) && !spDetail_->isEnabled()) spDetail_->setEnabled(true);
    if (isVisible()) spDetail_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// lines

LineLoadContext FrmMain::LineContext() const {
    using namespace db;
    LineLoadContext ctx;
    ctx.ordPart = m_ordPart;
    ctx.custTaxMode = m_custTaxMode;
    ctx.lensOrder = gbLensOrder;
    ctx.dovra = m_isDovraList;
    ctx.flagA = gbSubscriberFlagA;
    ctx.specialIndustry = giSpecialIndustry;
    ctx.boxOnlyOrdCol = gbBoxOnlyOrdCol;
    ctx.columnLock = InSubscriberList(lists::kColumnLock, gsMembID);
    ctx.onBoxMode = giOnBoxMode;
    return ctx;
}

void FrmMain::LoadOrderDetail() {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    sp->setMaxRows(0);
    const long ordNo = ShownOrdNo();
    if (ordNo == 0) return;
    sp->setReDraw(false);
    LineQueryParams p;
    p.ordNo = ordNo;
    p.ordPart = m_ordPart;
    p.sort = cmbSort_->currentIndex();
    p.specialIndustry = giSpecialIndustry;
    p.boxOnlyOrdCol = gbBoxOnlyOrdCol;
    p.onBoxMode = giOnBoxMode;
    p.staffLoginAllowed = gbStaffLoginAllowed;
    p.staffSpecial = gbStaffSpecial;
    p.dovra = m_isDovraList;
    const LineLoadResult res = LoadLines(sp, p, LineContext(), [this](int row) { SplitBoxQuantity(row, dc::Qty); });
    if (res.rows > 0) {
        m_lockPastOrders = res.lockPastOrders;
    } else if (isVisible()) {
        platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1);
    }
    AddBlankRow();
    sp->setReDraw(true);
    sp->SetActiveCell(dc::Name, sp->MaxRows());
}

void FrmMain::AddBlankRow() { order::AddBlankRow(spDetail_, LineContext()); }

QString FrmMain::GetDelStateName(int iCode) const { return order::GetDelStateName(iCode); }

void FrmMain::SetLensButton(int row) { order::SetLensButton(spDetail_, row); }

int FrmMain::GetRowSeq(int row) const { return int(WholeVal(grid::GetCellText(spDetail_, dc::Seq, row))); }

void FrmMain::spDetail_KeyDown(int& KeyCode, int) {
    if (LineKeyDown(m_keys, KeyCode, spDetail_->ActiveCol(), spDetail_->ActiveRow(), spDetail_->MaxRows()))
        btnRecDelDetail_Click();
}

void FrmMain::spDetail_LeaveCell(int Col, int Row, int NewCol, int NewRow, bool& Cancel) {
    NavContext ctx;
    ctx.rowCount = spDetail_->MaxRows();
    ctx.staffLogin = db::gbStaffLogin;
    ctx.lensOrder = db::gbLensOrder;
    ctx.cellText = [this](int c, int r) { return grid::GetCellText(spDetail_, c, r); };
    const NavResult res = LineLeaveCell(m_keys, ctx, Col, Row, NewCol, NewRow);
    if (!res.cancel) return;
    Cancel = true;
    spDetail_->SetActiveCell(res.col, res.row);
}

void FrmMain::spDetail_DblClick(int, int Row) {
    using namespace db;
    if (gbStaffLogin || !gbStaffLoginAllowed || m_ordPart != kPartSupplier || Row <= 0) return;
    std::unique_ptr<BuyPriceDialog> dlg(NewBuyPriceDialog());
    if (!dlg) return;
    dlg->SetFormMode(grid::GetCellText(spDetail_, dc::PCode, Row));
    shell::ShowModalForm(dlg->Widget(), this);
}

void FrmMain::PutCellBack(int col, int row) { spDetail_->SetText(col, row, m_editOldText); }

bool FrmMain::LineEditAllowed() {
    using namespace db;
    LineGuardInputs in;
    in.staffLogin = gbStaffLogin;
    // A staff user writes orders for the chosen customer only.
    in.customerChosen = !gsCustCode.isEmpty();
    in.ordRoute = m_ordRoute;
    QString refusal = LineGuardRefusal(in);
    if (refusal.isEmpty()) {
        int state = 0;
        in.receiptClosed = ShownOrdNo() != 0 && IsReceiptClosed(state);
        bool notice = false, closed = false;
        if (!in.receiptClosed) CheckOrderClosingTime(notice, closed);
        in.orderingClosed = closed;
        in.pastOrderLocked = !in.receiptClosed && !closed && m_lockPastOrders && GetServerDate() > hdField_[0]->Text();
        if (!gbStaffLogin && !in.receiptClosed && !closed && !in.pastOrderLocked)
            in.customerHasLogin = GetCount(QStringLiteral("customer"), QStringLiteral("code = ") + SQLQuote(gsCustCode) +
                                                                           QStringLiteral(" AND TRIM(loginid) <> ''")) >= 1;
        refusal = LineGuardRefusal(in);
    }
    if (refusal.isEmpty()) return true;
    platform::MsgInfo(refusal);
    if (in.customerChosen && (in.ordRoute == 0 || in.receiptClosed)) spDetail_->setFocus(Qt::OtherFocusReason);
    return false;
}

void FrmMain::spDetail_EditMode(int Col, int Row, int Mode, bool ChangeMade) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    if (Mode == 1) {
        m_editOldText = grid::GetCellText(sp, Col, Row);
        m_editOldQty = grid::GetCellText(sp, dc::Qty, Row);
        m_editOrdNo = ShownOrdNo();
        m_keys.enterPressed = false;
        return;
    }
    QString newText = grid::GetCellText(sp, Col, Row);
    if (ChangeMade) {
        if (Col == dc::Norm) {
            platform::MsgInfo(QStringLiteral("규격은 직접수정 할 수 없습니다. 상품칸의 검색기능을 이용하세요."));
            PutCellBack(Col, Row);
            sp->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (Col == dc::Box || Col == dc::Piece || Col == dc::Qty) {
            const double q = platform::Val(newText);
            const double limit = m_opt.slipQtyLimit;
            if (limit > 0 && q > limit) {
                platform::MsgInfo(QStringLiteral("입력한 수량이 너무 큽니다.\r\n\r\n입력수량: ") +
                                  platform::FormatNum(q, giQtyDec, true, true) + QStringLiteral("\r\n한계수량: ") +
                                  platform::FormatNum(limit, giQtyDec, true, true));
                PutCellBack(Col, Row);
                sp->setFocus(Qt::OtherFocusReason);
                return;
            }
            if (gbOnNoMinusQty && q < 0) {
                platform::MsgInfo(QStringLiteral("수량에 마이너스를 입력할 수 없습니다."));
                PutCellBack(Col, Row);
                sp->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    const bool forced = newText.isEmpty() && m_keys.enterPressed && (Col == dc::Name || Col == dc::Nursery);
    if (!ChangeMade && !forced) return;
    if (!LineEditAllowed()) {
        PutCellBack(Col, Row);
        return;
    }
    if (Col == dc::Name) {
        if (!ProductEntry(Row, newText)) {
            PutCellBack(Col, Row);
            return;
        }
    } else if (Col == dc::Box || Col == dc::Piece || Col == dc::Qty) {
        const int typedCol = Col;
        if (!QuantityEntry(Col, Row, newText)) {
            PutCellBack(typedCol, Row);
            return;
        }
    }
    SaveEditedCell(Col, Row, newText);
}

void FrmMain::SaveEditedCell(int Col, int Row, const QString& newText) {
    grid::SpreadGrid* sp = spDetail_;
    if (Row == sp->MaxRows()) {
        if (Col != dc::Name) {
            platform::MsgInfo(QStringLiteral("품목을 먼저 입력하세요."));
            PutCellBack(Col, Row);
            sp->SetActiveCell(dc::Name, Row);
            sp->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (grid::GetCellText(sp, dc::PCode, Row).isEmpty()) return;
        // Each picked product becomes its own line, the first creating the order.
        QString picked = m_pickRest;
        m_pickRest.clear();
        QString name = newText;
        for (;;) {
            int seq = -1;
            if (!InsertOrderLine(Row, seq)) {
                sp->setFocus(Qt::OtherFocusReason);
                return;
            }
            sp->SetText(dc::Seq, Row, QString::number(seq));
            AddBlankRow();
            if (!FillNextLineFromPick(picked, Row, name)) break;
        }
        sp->SetActiveCell(dc::Name, sp->MaxRows());
        return;
    }
    // A stored line: the order and line the edit began on.
    const bool saved = UpdateDetail(m_editOrdNo, GetRowSeq(Row), Col, newText, Row);
    if (db::gbStaffLogin && Col == dc::Price) PriceFollowUps(Row, newText);
    if (saved) return;
    if (Col == dc::Qty) {
        // The line keeps its stored quantity, in boxes and pieces too.
        sp->SetText(dc::Qty, Row, m_editOldQty);
        SplitBoxQuantity(Row, dc::Qty);
        spDetail_Change(dc::AmountSum, 1);
    } else {
        PutCellBack(Col, Row);
    }
}

void FrmMain::ClearPickedRow(int row) {
    for (int c : {dc::Qty, dc::Price, dc::Amount, dc::PCode, dc::Norm, dc::Name, dc::Unit, dc::Vat, dc::PCode2,
                  dc::Barcode})
        spDetail_->SetText(c, row, QString());
}

bool FrmMain::CreditRefused(const QString& what) {
    using namespace db;
    // The totals of row 1 follow the row's new amount before the limit is looked at.
    spDetail_Change(dc::AmountSum, 1);
    if (!CreditExceeded(gdCustLimitBaln, giPrepayOrdMode, giCustSaleStop, m_remainCredit)) return false;
    platform::MsgInfo(CreditMessage(gdCustLimitBaln, giPrepayOrdMode, what));
    return true;
}

bool FrmMain::QuantityEntry(int& col, int row, QString& newText) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    const QString code = grid::GetCellText(sp, dc::PCode, row);
    const double perBox = platform::Val(grid::GetCellText(sp, dc::PackQnt, row));
    if (gbStaffLoginAllowed && !gbStaffSpecial && !code.isEmpty()) {
        const double total = col == dc::Qty ? platform::Val(newText)
                                            : BoxEditTotal(platform::Val(grid::GetCellText(sp, dc::Box, row)),
                                                           platform::Val(grid::GetCellText(sp, dc::Piece, row)), perBox);
        if (!CheckAcceptQnt(code, QString::number(total, 'g', 15), row)) return false;
    }
    if (giOnBoxMode == 1 && gbBoxOnlyOrdCol &&
        BoxOnlyRefused(col, platform::Val(grid::GetCellText(sp, dc::Qty, row)),
                       platform::Val(grid::GetCellText(sp, dc::Piece, row)), perBox,
                       Whole(platform::Val(grid::GetCellText(sp, dc::BoxOnly, row))) == 1)) {
        platform::MsgBox(QStringLiteral("박스 단위로만 주문가능한 상품입니다."), 0, QString());
        return false;
    }
    SplitBoxQuantity(row, col);
    col = dc::Qty;
    newText = grid::GetCellText(sp, dc::Qty, row);
    return true;
}

bool FrmMain::FillRowFromPick(int row, const QStringList& rec, bool inputRow) {
    using namespace db;
    using namespace selection;
    grid::SpreadGrid* sp = spDetail_;
    const QString code = rec.value(kPickCode);
    sp->SetText(dc::PCode, row, code);
    sp->SetText(dc::Name, row, rec.value(kPickName));
    sp->SetText(dc::Norm, row, rec.value(kPickNorm));
    sp->SetText(dc::PCode2, row, rec.value(kPickCode2));
    sp->SetText(dc::Barcode, row, rec.value(kPickBarcode));
    if (inputRow) sp->SetText(dc::Qty, row, rec.value(kPickQty));
    if (grid::GetCellText(sp, dc::Qty, row).isEmpty() && !gbOnDefaultQty0) sp->SetText(dc::Qty, row, QStringLiteral("1"));
    const auto productNumber = [&](const char* column) {
        return platform::Val(GetScalar(QStringLiteral("SELECT ") + QLatin1String(column) +
                                       QStringLiteral(" FROM product_m WHERE code = ") + SQLQuote(code)));
    };
    if (giOnBoxMode == 1) {
        const double perBox = productNumber("packqnt");
        sp->SetText(dc::PackQnt, row, QString::number(perBox, 'g', 15));
        if (gbBoxOnlyOrdCol) {
            const double boxOnly = productNumber("is_box_only_ord");
            sp->SetText(dc::BoxOnly, row, QString::number(boxOnly, 'g', 15));
            if (boxOnly == 1)
                sp->SetText(dc::Qty, row, QString::number(BoxOnlyQty(platform::Val(grid::GetCellText(sp, dc::Qty, row)), perBox,
                                                                     true), 'g', 15));
        }
    } else if (giOnBoxMode != 0) {
        sp->SetText(dc::PackQnt, row, QString::number(productNumber("packqnt"), 'g', 15));
    }
    if (gbStaffLoginAllowed && !gbStaffSpecial &&
        !CheckAcceptQnt(code, QString::number(platform::Val(grid::GetCellText(sp, dc::Qty, row)), 'g', 15), row))
        return false;
    SplitBoxQuantity(row, dc::Qty);
    sp->SetText(dc::Amount, row, QStringLiteral("0"));
    if (code == QStringLiteral("000000")) return true;
    const double price = LineUnitPrice(code, m_ordPart, gsCustCode, platform::Val(rec.value(kPickSalePrice)));
    sp->SetText(dc::Unit, row, rec.value(kPickUnit));
    sp->SetText(dc::Price, row, QString::number(price, 'g', 15));
    sp->SetText(dc::Vat, row, QString::number(LineVat(code, price, m_custTaxMode), 'g', 15));
    if (m_isDovraList) sp->SetText(dc::DovraType, row, QStringLiteral("0"));
    if (gbSubscriberFlagA)
        sp->SetText(dc::Weight, row,
                    QString::number(platform::Val(GetScalar(QStringLiteral("SELECT weight FROM product_m WHERE code = ") +
                                                            SQLQuote(code)))));
    if (giSpecialIndustry == 29 && row >= 2)
        for (int c : {dc::ShipKind, dc::NurseryCode, dc::Nursery, dc::Remark})
            sp->SetText(c, row, grid::GetCellText(sp, c, 1));
    return true;
}

bool FrmMain::ProductEntry(int row, QString& newText) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    const bool inputRow = row == sp->MaxRows();
    struct Old {
        QString code, norm, price, qty, vat;
    } old{grid::GetCellText(sp, dc::PCode, row), grid::GetCellText(sp, dc::Norm, row),
          grid::GetCellText(sp, dc::Price, row), grid::GetCellText(sp, dc::Qty, row), grid::GetCellText(sp, dc::Vat, row)};
    const QString param = selection::OrderProdSearchParam(
        gsCustCode, m_ordPart, inputRow,
        gsDBName.startsWith(QStringLiteral("tallyn_")) ? QString() : QString::number(giProdSearchFilter[m_ordPart ? 1 : 0]),
        gbOnSetProdQuery);
    QString code;
    const QString rest = controls::Finders().FindProduct(newText, code, pnlTop_, 0, false, true, param, this);
    sp->setFocus(Qt::OtherFocusReason);
    const QList<QStringList> recs = selection::SplitProdPicks(code, rest);
    if (recs.isEmpty()) {
        sp->SetActiveCell(dc::Name, row);
        return false;
    }
    const bool accepted = FillRowFromPick(row, recs.first(), inputRow);
    newText = recs.first().value(selection::kPickName);
    if (!accepted || (code != QStringLiteral("000000") &&
                      CreditRefused(QStringLiteral("더 이상 자료를 입력할 수 없습니다.")))) {
        if (inputRow) {
            ClearPickedRow(row);
        } else {
            sp->SetText(dc::PCode, row, old.code);
            sp->SetText(dc::Norm, row, old.norm);
            sp->SetText(dc::Price, row, old.price);
            sp->SetText(dc::Qty, row, old.qty);
            sp->SetText(dc::Vat, row, old.vat);
        }
        spDetail_Change(dc::AmountSum, 1);
        sp->SetActiveCell(dc::Name, row);
        return false;
    }
    // The rest of a multi-pick (input row only) waits for the save of this line.
    m_pickRest = inputRow && recs.size() > 1 ? code + QChar(u'\0') + rest : QString();
    return true;
}

void FrmMain::spDetail_Change(int Col, int Row) {
    using namespace db;
    // The totals of row 1: the order total, the remaining credit and the totals grid. The
    // numbers are the cells' plain values, never the panels' formatted captions.
    if (Row != 1 || Col < dc::AmountSum) return;
    const double total = platform::Val(grid::GetCellText(spDetail_, dc::VatSum, 1)) +
                         platform::Val(grid::GetCellText(spDetail_, dc::AmountSum, 1));
    pnlTot_[0]->setCaption(platform::FormatNum(total, giAmtDec, true, true) + QLatin1Char(' '));
    if (pnlTot_[1]->property("Tag").toString().isEmpty() && shell::GetSelOptionIdx(Buttons(optState_)) < 2) {
        const double base = giPrepayOrdMode == 1 ? -gdCustBalnSale : gdCustLimitBaln - gdCustBalnSale;
        m_remainCredit = base - m_openOrdersAmt - total;
        pnlTot_[1]->setCaption(platform::FormatNum(m_remainCredit, giAmtDec, true, true) + QLatin1Char(' '));
    }
    const QString v = grid::GetCellText(spDetail_, Col, 1);
    switch (Col) {
    case dc::AmountSum: spTotal_->SetText(dc::Amount, 1, v); break;
    case dc::BoxSum: spTotal_->SetText(dc::Box, 1, v); break;
    case dc::PieceSum: spTotal_->SetText(dc::Piece, 1, v); break;
    case dc::QtySum: spTotal_->SetText(dc::Qty, 1, v); break;
    case dc::VolumeSum:
        if (gbSubscriberFlagA) pnlTot_[3]->setCaption(platform::FormatNum(platform::Val(v), 2, true, true));
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// entry points of the parts that build on this window (not built yet: they do nothing)

void FrmMain::input_htField(const QString&) {}
void FrmMain::LoadOrderCustomer(const QString&) {}
void FrmMain::ApplyOrderCustomer() {}
bool FrmMain::UpdateOrderField(const QString& field, const QString& value, bool quoted) {
    bool notice = false, closed = false;
    CheckOrderClosingTime(notice, closed);
    if (closed) {
        platform::MsgInfo(QStringLiteral("주문이 마감되어 자료정보를 변경할 수 없습니다."));
        return false;
    }
    const long ordNo = ShownOrdNo();
    if (ordNo == 0) {
        platform::MsgWarn(QStringLiteral("전표코드 정의 오류입니다."));
        return false;
    }
    db::ExecSQL(QStringLiteral("UPDATE ordbook_m SET ") + field +
                (quoted ? QStringLiteral(" = ") + db::SQLQuote(value) : QStringLiteral(" = ") + value) +
                QStringLiteral(" WHERE ordno = ") + QString::number(ordNo));
    return true;
}
bool FrmMain::InsertOrderLine(int& row, int& seq) {
    using namespace db;
    seq = -1;
    grid::SpreadGrid* sp = spDetail_;
    std::optional<HeaderInsert> header;
    // A header is written only when no order is shown; an emptied order keeps its number.
    if (ShownOrdNo() == 0) {
        HeaderInsert h;
        h.part = m_ordPart;
        h.ordState = 0;  // a new order starts as 작성; submitting goes through the state buttons
        h.ordDate = hdField_[0]->Text();
        h.delDate = hdField_[1]->Text();
        h.ordTime = platform::Now().toString(QStringLiteral("yyMMddHHmm"));
        h.oCode = giOCode;
        h.custCode = gsCustCode;
        h.memo = htField_[5]->Text();
        h.receiverGroup = m_ordPart == 1 && giOnDeliveryInfo == 1;
        h.receiverName = htField_[7]->Text();
        h.receiverPhone1 = htField_[0]->Text();
        h.receiverPhone2 = htField_[4]->Text();
        h.receiverZip = htField_[1]->Text();
        h.receiverAddress = htField_[2]->Text();
        h.shopMemo = htField_[3]->Text();
        h.shopPhone2 = htField_[6]->Text();
        h.custCharge = gsCustCharge;
        h.staff = gbStaffLogin;
        h.regUCode = gsUCode;
        h.askTypes = gbSubscriberFlagB;
        h.askDeliveryType = cmbAckDelType_->currentIndex();
        h.askShippingType = cmbAckShipType_->currentIndex();
        header = h;
    }
    LineInsert l;
    l.ordNo = ShownOrdNo();
    l.autoSeq = gbAutoSeqDB;
    l.qty = platform::Val(grid::GetCellText(sp, dc::Qty, row));
    l.price = platform::Val(grid::GetCellText(sp, dc::Price, row));
    l.remark = grid::GetCellText(sp, dc::Remark, row);
    l.pcode = grid::GetCellText(sp, dc::PCode, row);
    l.pname = grid::GetCellText(sp, dc::Name, row);
    l.pnorm = grid::GetCellText(sp, dc::Norm, row);
    l.dovra = m_isDovraList;
    l.dovraType = int(platform::Val(grid::GetCellText(sp, dc::DovraType, row)));
    l.lastModify = giDBVersion >= m_lastModifyMinVer;
    l.daycare = row > 1 && giSpecialIndustry == 29;
    l.shipKind = int(platform::Val(grid::GetCellText(sp, dc::ShipKind, row)));
    l.nurseryCode = int(platform::Val(grid::GetCellText(sp, dc::NurseryCode, row)));
    const LineSaveOutcome out = SaveNewLine(header, l);
    switch (out.result) {
    case LineSaveResult::Saved:
        if (header) SetOrdNo(out.ordNo);
        seq = int(out.seq);
        return true;
    case LineSaveResult::HeaderFailed:
        platform::MsgWarn(QStringLiteral("자료 저장중 Master에서 오류가 발생했습니다."));
        return false;
    case LineSaveResult::LineFailed:
        platform::MsgWarn(QStringLiteral("자료 저장중 Detail에서 오류가 발생했습니다.") +
                          QStringLiteral("\r\n\r\n이 품목은 저장되지 않았습니다."));
        return false;
    case LineSaveResult::Unknown:
        platform::MsgWarn(QStringLiteral("자료 저장중 서버와의 연결이 끊어졌습니다.\r\n\r\n") +
                          QStringLiteral("이 품목의 저장 여부를 확인할 수 없습니다. 주문내역을 다시 조회하여 주십시오."));
        return false;
    }
    return false;
}

bool FrmMain::UpdateDetail(long nBillNo, long nBillSEQ, int Col, const QString& vNewValue, int Row) {
    using namespace db;
    grid::SpreadGrid* sp = spDetail_;
    if (nBillSEQ == -1) {
        platform::MsgWarn(QStringLiteral("내역순번 정의 오류입니다."));
        return false;
    }
    bool notice = false, closed = false;
    CheckOrderClosingTime(notice, closed);
    if (closed) {
        platform::MsgInfo(QStringLiteral("주문이 마감되어 수정 할 수 없습니다."));
        return false;
    }
    if (!gbStaffLogin && GetCount(QStringLiteral("customer"), QStringLiteral("code = ") + SQLQuote(gsCustCode) +
                                                                  QStringLiteral(" AND TRIM(loginid) <> ''")) < 1) {
        platform::MsgInfo(QStringLiteral("해당 업체는 주문ID가 없습니다."));
        return false;
    }
    const auto num = [](const QString& t) { return QString::number(platform::Val(t), 'g', 15); };
    const auto cell = [&](int c) { return grid::GetCellText(sp, c, Row); };
    QStringList set;
    switch (Col) {
    case dc::Name:
        set << QStringLiteral("price = ") + SQLQuote(num(cell(dc::Price))) << QStringLiteral("pname = ") + SQLQuote(vNewValue)
            << QStringLiteral("pcode = ") + SQLQuote(cell(dc::PCode)) << QStringLiteral("pnorm = ") + SQLQuote(cell(dc::Norm));
        if (m_isDovraList) set << QStringLiteral("dovratype = ") + SQLQuote(num(cell(dc::DovraType)));
        break;
    case dc::Qty: set << QStringLiteral("ordqnt = ") + num(vNewValue); break;
    case dc::Price: set << QStringLiteral("price = ") + num(vNewValue); break;
    case dc::ShipKind: set << QStringLiteral("shipping_gubun = ") + num(vNewValue); break;
    case dc::Nursery:
        set << QStringLiteral("nursery_code = ") + num(cell(dc::NurseryCode)) << QStringLiteral("bigo = ") + SQLQuote(cell(dc::Remark));
        break;
    case dc::Remark:
    case dc::LensData: set << QStringLiteral("bigo = ") + SQLQuote(vNewValue); break;
    default: return false;
    }
    if ((Col == dc::Name || Col == dc::Qty) &&
        CreditRefused(QStringLiteral("수량을 수정할 수 없습니다."))) {
        sp->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (giDBVersion >= m_lastModifyMinVer) set << QStringLiteral("lastmodify = NOW()");
    const QString head = QStringLiteral("UPDATE ordbook_d SET ") + set.join(QStringLiteral(", "));
    const auto where = [&](long seq) {
        return gbAutoSeqDB ? QStringLiteral(" WHERE seq = ") + QString::number(seq)
                           : QStringLiteral(" WHERE ordno = ") + QString::number(nBillNo) + QStringLiteral(" and seq = ") +
                                 QString::number(seq);
    };
    const long changed = ExecSQL(head + where(nBillSEQ));
    if (changed >= 1 && giSpecialIndustry == 29 && m_ordPart != 0 && (Col == dc::ShipKind || Col == dc::Nursery) &&
        sp->MaxRows() > 2)
        for (int i = 2; i <= sp->MaxRows() - 1; ++i) ExecSQL(head + where(GetRowSeq(i)));
    return true;
}

bool FrmMain::FillNextLineFromPick(QString& picked, int& row, QString& name) {
    const QString sep = selection::ProdPickSeparator();
    const int at = picked.indexOf(sep);
    if (picked.isEmpty() || at < 0) return false;
    picked = picked.mid(at + sep.size());
    const int next = picked.indexOf(sep);
    QStringList rec = (next < 0 ? picked : picked.left(next)).split(QChar(u'\0'));
    while (rec.size() < selection::kPickFieldCount) rec << QString();
    ++row;
    // Every picked line is priced and filled like the first one.
    if (!FillRowFromPick(row, rec, true) || (rec.value(selection::kPickCode) != QStringLiteral("000000") &&
                                              CreditRefused(QStringLiteral("더 이상 자료를 입력할 수 없습니다.")))) {
        ClearPickedRow(row);
        spDetail_Change(dc::AmountSum, 1);
        spDetail_->SetActiveCell(dc::Name, row);
        return false;
    }
    name = rec.value(selection::kPickName);
    return true;
}
void FrmMain::SplitBoxQuantity(int row, int col) {
    using namespace db;
    if (giOnBoxMode == 0) return;
    grid::SpreadGrid* sp = spDetail_;
    const auto val = [&](int c) { return platform::Val(grid::GetCellText(sp, c, row)); };
    const double perBox = val(dc::PackQnt);
    int mode = int(Whole(val(dc::DovraType)));
    if (mode < 0 || mode > 2) mode = 0;
    const BoxSplit s = SplitBox(BoxSplit{val(dc::Box), val(dc::Piece), val(dc::Qty)}, perBox, col, m_isDovraList, mode);
    const auto text = [](double v) { return QString::number(v, 'g', 15); };
    sp->SetText(dc::Qty, row, text(s.qty));
    sp->SetText(dc::Box, row, text(s.boxes));
    sp->SetText(dc::Piece, row, text(s.pieces));
}

bool FrmMain::CheckAcceptQnt(const QString& code, const QString& qty, int row) {
    using namespace db;
    if (code.isEmpty() || code == QStringLiteral("000000") || m_ordPart != 1) return true;
    const double allowance = platform::Val(GetScalar(
        QStringLiteral("SELECT a.acceptqnt FROM product_m AS a Where a.code = ") + SQLQuote(code)));
    if (allowance <= 0) return true;
    grid::SpreadGrid* sp = spDetail_;
    double others = 0;
    for (int r = 1; r <= sp->MaxRows() - 1; ++r)
        if (r != row && grid::GetCellText(sp, dc::PCode, r) == code) others += platform::Val(grid::GetCellText(sp, dc::Qty, r));
    if (WithinAllowance(allowance, others, platform::Val(qty))) return true;
    platform::MsgInfo(QStringLiteral("상품명 [") + grid::GetCellText(sp, dc::Name, row) + QStringLiteral("] : 발주허용수량[") +
                          QString::number(allowance, 'g', 15) + QStringLiteral("]을 초과하였습니다.\r\n확인 후 다시 입력하여 주십시오."),
                      QStringLiteral("확인"));
    return false;
}
void FrmMain::SaveStandardPrice(double& price, QString& code, int& kind) {
    using namespace db;
    const QString num = QString::number(price, 'g', 15);
    if (ExecSQL(QStringLiteral("UPDATE product_d SET") + (kind != 0 ? QStringLiteral(" saleprice = ") : QStringLiteral(" buyprice = ")) +
                num + QStringLiteral(" WHERE pcode = ") + SQLQuote(code) + QStringLiteral(" AND ocode = ") +
                QString::number(giOCode)) < 1)
        return;
    ExecSQL(QStringLiteral("UPDATE product_m SET lastmodify = ") +
            SQLQuote(platform::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + QStringLiteral(", lastucode = ") +
            SQLQuote(gsUCode) + QStringLiteral(" WHERE code = ") + SQLQuote(code));
}

void FrmMain::SaveSpecialPrice(QString& startDate, double& amount, QString& code, QString& customer, int& kind) {
    using namespace db;
    const QString now = SQLQuote(platform::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const QString num = QString::number(amount, 'g', 15);
    const QString cond = QStringLiteral("pcode = ") + SQLQuote(code) + QStringLiteral(" AND ccode = ") + SQLQuote(customer) +
                         QStringLiteral(" AND part = ") + QString::number(kind);
    if (GetCount(QStringLiteral("special_price"), cond) != 0)
        ExecSQL(QStringLiteral("UPDATE special_price SET sdate = ") + SQLQuote(startDate) + QStringLiteral(",amount = ") + num +
                QStringLiteral(",lastmodify = ") + now + QStringLiteral(" WHERE ") + cond);
    else
        ExecSQL(QStringLiteral("INSERT INTO special_price(sdate, amount, pcode, ccode, part,lastmodify) VALUES ( ") +
                SQLQuote(startDate) + QStringLiteral(", ") + num + QStringLiteral(",") + SQLQuote(code) + QStringLiteral(",") +
                SQLQuote(customer) + QStringLiteral(", ") + QString::number(kind) + QStringLiteral(",") + now + QStringLiteral(")"));
}

void FrmMain::PriceFollowUps(int row, const QString& newText) {
    using namespace db;
    QString code = grid::GetCellText(spDetail_, dc::PCode, row);
    if (code == QStringLiteral("000000")) return;
    double price = platform::Val(newText);
    int kind = m_ordPart;
    if (platform::Val(GetOption(QStringLiteral("기초단가변경_수발주") + QString::number(m_ordPart), QStringLiteral("0"))) == 1 &&
        price != 0)
        SaveStandardPrice(price, code, kind);
    if (platform::Val(GetOption(QStringLiteral("특별단가사용"), QStringLiteral("1"))) == 1) {
        const int answer = platform::MsgYesNo(
            QStringLiteral("입력하신 단가를 특별단가로 관리하겠습니까?\r\n\r\n특별단가로 관리할 경우, 앞으로 해당 거래처와 상품에 대해\r\n"
                           "입력된 단가가 자동으로 입력됩니다."),
            QStringLiteral("특별단가"), true);
        if (answer == platform::vbYes) {
            QString startDate = hdField_[0]->Text();
            QString customer = gsCustCode;
            SaveSpecialPrice(startDate, price, code, customer, kind);
        }
        spDetail_->setFocus(Qt::OtherFocusReason);
    }
}
void FrmMain::spDetail_ButtonClicked(int, int, int) {}
void FrmMain::optState_Click(int) {}
void FrmMain::btnOrdCopy_Click() {}
void FrmMain::btnRecDelDetail_Click() {}
void FrmMain::btnRecDel_Click() {}
// Prints the line grid as an order form through the preview, with the order's dates, memo and
// (where amounts may be shown) total in the page header.
void FrmMain::btnPrint_Click() {
    const bool showAmount =
        OrderPrintShowsAmount(db::gbStaffLoginAllowed, db::gbStaffLogin, db::giOnAmtHide);
    const QString head = OrderPrintHeader(hdField(0)->Text(), hdField(1)->Text(),
                                          htField(5)->Text(), pnlTot(0)->Caption(), showAmount);
    gFpPreview->SpreadPreview(spDetail_, objectName(), OrderPrintTitle(m_ordPart), db::gsOfficeName,
                              head, 1, 0.8, 0.8, 0.5, 0.5, true, 1, QString(), false, 16, true, true);
}
void FrmMain::btnShowDetail_Click() {}
void FrmMain::GetOpenOrdersAmount(long&, double& result) { result = 0; }
void FrmMain::RefreshCredit(long&) {}
void FrmMain::CheckOrderClosingTime(bool&, bool& result) { result = false; }
void FrmMain::SendOrderSMS() {}
void FrmMain::RefreshNotices() {}
void FrmMain::ShowNotice(long&) {}
void FrmMain::hdField_Change(int) {}
void FrmMain::htField_LostFocus(int) {}
void FrmMain::btnZipcode_Click() {}
void FrmMain::fbCust_AfterFind(bool&) {}
void FrmMain::StartProdImageDownload() {}
void FrmMain::ExportDetailToExcel() {
    grid::ExportToExcelFile(spDetail_, QStringLiteral("Sheet1"));
}
void FrmMain::mnuLedger_Click() {}
void FrmMain::mnuNewCust_Click() {}
void FrmMain::mnuHomePage_Click() {}
void FrmMain::mnuSupport_Click() {}
void FrmMain::mnuAboutVX_Click() {}
void FrmMain::mnuShortageProduct_Click() {}
void FrmMain::mnuOrdbook_Click(int) {}
void FrmMain::btnSmart_Click() {}

void FrmMain::ShowSpreadMenu(grid::SpreadGrid* sp) {
    // The settings menu of the line grid and of the order list: no report columns, no file suffix,
    // the subtotal views offered.
    grid::ShowSpreadMenu(this, sp, false, QString(), false, true, false, nullptr, false, false);
}

void FrmMain::mnuHanBreak_Click() {
    shell::ShowHanBreakRepair(QStringLiteral("한글깨짐현상 복구중입니다."), 500, 1, grid::RGB(0, 255, 255));
}

void FrmMain::ApplyStaffMenus() {
    using namespace db;
    if (!gbStaffLogin) return;
    for (QAction* a : {mnuLedger_, mnuCngPwd_, mnuNewCust_, mnuHomePage_, mnuSupport_, mnuAboutVX_})
        a->setVisible(false);
    btnSmart_->setVisible(false);
    if (!gbStaffSpecial) hdField_[1]->SetEnabled(false);
    spMaster_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    spMaster_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

}  // namespace order
