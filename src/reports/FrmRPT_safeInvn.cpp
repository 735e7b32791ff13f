/*
 * Builds the window that lists products against their safe stock and prints both that list and a
 * purchase order made from it. The constructor restores the saved options and fills the filters
 * before ConnectEvents attaches the handlers, so restoring them starts no query. A change of mode,
 * class or storehouse ends an open edit, empties the list and goes through QueryReport, which
 * retries the combo lists not read yet and then lets report_ fill spList from the values Filter
 * collects. Quantities and prices the user edits stay in spList, and PrintPurchaseOrder takes them
 * from there into the hidden sheet spOrd.
 */
#include "reports/FrmRPT_safeInvn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/ComboFillers.h"
#include "controls/DateBox.h"
#include "controls/YQCombo.h"
#include "controls/YQTerm.h"
#include "controls/ucFindBox.h"
#include "db/SessionState.h"
#include "grid/SpreadGrid.h"
#include "grid/modFormIni.h"
#include "grid/modSpread60.h"
#include "grid/modSpreadPrint.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "reports/PurchaseOrderPrint.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace reports {

namespace {

const QString kConfig = QStringLiteral("Config");
// The stored value is an entry's index in cboMode, so changing the order of that combo's entries
// changes what values already saved select.
const QString kModeKey = QStringLiteral("적정보유미달현황_구분");

QString Setting(const QString& key, const QString& def) {
    return platform::GetSetting(platform::gsAppTitle, kConfig, key, def);
}
// Numbers are stored as text; the check boxes pass 1 or 0, and the constructor compares the stored
// text with "1" to restore them.
void Save(const QString& key, int value) {
    platform::SaveSetting(platform::gsAppTitle, kConfig, key, QString::number(value));
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// The supplier search's parameters: purchase customers of an office.
QString SupplierFilter(int officeCode, bool purchaseOnly) {
    // For office 3 with purchaseOnly the result is "0", an empty field, "3" and "1", separated by
    // NUL characters. Without purchaseOnly the fourth field is left out rather than sent as "0".
    QStringList f{QStringLiteral("0"), QString(), QString::number(officeCode)};
    if (purchaseOnly) f << QStringLiteral("1");
    return f.join(QChar(0));
}

}  // namespace

FrmRPT_safeInvn::FrmRPT_safeInvn() : ReportWindow(QStringLiteral("FrmRPT_safeInvn")) {
    setWindowTitle(QStringLiteral("적정보유량 미달현황"));
    PlaceOnMainWindow(15300, 9195);
    BuildControls();

    // The barcode option is offered again by the automatic layout (below).
    optCode[kCodeBarcode]->setEnabled(false);

    // FrmSlip_ordDetail reads the same setting for its product code column, so a change to the key
    // or to the meaning of its values touches both windows.
    const int showCodes = int(platform::Val(Setting(QStringLiteral("전표_표시상품코드"), QStringLiteral("0"))));
    Withhold(SafeInvnReport::InitSheet(spList, db::giOnBoxMode, db::gbBuyPriceHide, showCodes));
    int code = int(platform::Val(Setting(kOrderCodeKey, QStringLiteral("2"))));
    // A stored 7 or -1 becomes the barcode choice. Without this check the value would index
    // outside the four entries of optCode on the next line.
    if (code < 0 || code > 3) code = kCodeBarcode;
    optCode[size_t(code)]->setChecked(true);
    InitOrderSheet(spOrd, db::giOnBoxMode, code);
    InitLayoutSheet(spPrint);
    FinishLoad();

    bool ok = false;
    int mode = Setting(kModeKey, QStringLiteral("2")).toInt(&ok);
    // The stored mode counts only when it is a number and an existing entry: with four entries "3"
    // is kept, while "4" or an empty text falls back to 2, the products below their safe stock.
    if (!ok || mode < 0 || mode >= cboMode->count()) mode = 2;
    cboMode->setCurrentIndex(mode);
    // This is the first reading of the three lists. Its result can be dropped here because
    // QueryReport calls the method again before each query and stops while a list is still
    // missing.
    ReadListsAgain();
    htDate->ThisMonth();
    yqDate2->ToDay();
    cmbUseup->addItems({QStringLiteral("일 까지"), QStringLiteral("일로 부터")});
    cmbUseup->setCurrentIndex(0);
    cmbOrderType->addItems({kBasisMinMax, kBasisExpected});
    cmbOrderType->setCurrentIndex(0);
    yqmbBPlace->setEnabled(false);
    yqDate->ToDay();
    fbCust->setText(QString());
    fbCust->setFilterVal(SupplierFilter(db::giOCode, true));
    chkLoadplace->setChecked(Setting(kOrderLoadPlaceKey, QStringLiteral("0")) == QStringLiteral("1"));
    chkPrintType->setChecked(Setting(kOrderManualKey, QStringLiteral("0")) == QStringLiteral("1"));
    // Has to come after chkPrintType is restored, since it derives the enabled state of the code
    // options and the load place box from that check.
    EnablePrintOptions();

    ConnectEvents();
}

FrmRPT_safeInvn::~FrmRPT_safeInvn() = default;

// Creates and arranges the controls, while the constructor gives most of them their values. It has
// to run before the sheets are initialised, because spOrd and spPrint are created here, and before
// the saved mode is checked against the number of entries in cboMode.
void FrmRPT_safeInvn::BuildControls() {
    cboMode = new QComboBox(pnlTop);
    cboMode->setObjectName(QStringLiteral("cboMode"));
    cboMode->addItems({QStringLiteral("모든상품"), QStringLiteral("적정보유 관리상품"), QStringLiteral("적정보유 미달상품"),
                       QStringLiteral("예상소진 관리상품")});
    cmbPCls = new controls::YQCombo(pnlTop);
    cmbPCls->setObjectName(QStringLiteral("cmbPCls"));
    cmbPCls->setMinimumWidth(130);
    fbCust = new controls::ucFindBox(pnlTop);
    fbCust->setObjectName(QStringLiteral("fbCust"));
    fbCust->setFindType(controls::ucFindBox::FindCustomerType);
    fbCust->setCodeShow(false);
    fbCust->setIMEMode(10);  // Korean input
    fbCust->setAutoTab(false);
    fbCust->setMinimumWidth(130);
    yqmbBPlace = new controls::YQCombo(pnlTop);
    yqmbBPlace->setObjectName(QStringLiteral("yqmbBPlace"));
    yqmbBPlace->setMinimumWidth(90);
    yqmbSHouse = new controls::YQCombo(pnlTop);
    yqmbSHouse->setObjectName(QStringLiteral("yqmbSHouse"));
    yqmbSHouse->setMinimumWidth(100);
    AddFilter(cboMode, QStringLiteral("구분:"));
    AddFilter(cmbPCls, QStringLiteral("상품분류:"));
    AddFilter(fbCust, QStringLiteral("주매입처:"));
    AddFilter(yqmbBPlace, QStringLiteral("사업장/창고:"));
    AddFilter(yqmbSHouse);

    // The bottom panel: order date, period, the note on editable cells and the print buttons.
    shell::SSPanel* pnlBottom = AddTopPanel(QStringLiteral("pnlBottom"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(6, 4, 6, 4);
    yqDate = new controls::YQDateAdv(pnlBottom);
    yqDate->setObjectName(QStringLiteral("yqDate"));
    htDate = new controls::YQTerm(pnlBottom);
    htDate->setObjectName(QStringLiteral("htDate"));
    btnSet = new QPushButton(QStringLiteral("발주서 설정 "), pnlBottom);
    btnSet->setObjectName(QStringLiteral("btnSet"));
    btnSet->setCheckable(true);
    btnPrintOrder = new QPushButton(QStringLiteral("발주서 F6 "), pnlBottom);
    btnPrintOrder->setObjectName(QStringLiteral("btnPrintOrder"));
    // In a dialog, Enter presses an auto-default button. Turning this off keeps an Enter typed in
    // a date box from starting a printout.
    for (QPushButton* b : {btnSet, btnPrintOrder}) b->setAutoDefault(false);
    bottom->addWidget(Caption(QStringLiteral("발주일자:"), yqDate, pnlBottom));
    bottom->addWidget(yqDate);
    bottom->addWidget(Caption(QStringLiteral("거래기간:"), htDate, pnlBottom));
    bottom->addWidget(htDate);
    bottom->addWidget(new QLabel(QStringLiteral("※발주량, 단가 수정가능"), pnlBottom));
    bottom->addStretch(1);
    bottom->addWidget(btnSet);
    bottom->addWidget(btnPrintOrder);
    // Both buttons are inherited from the base window; adding them to this layout also makes
    // pnlBottom their parent.
    bottom->addWidget(btnPrint);  // "인쇄 F7" and "엑셀 F8" sit beside the purchase order
    bottom->addWidget(btnExcel);

    // The second filter panel: the exhaustion reference date and the order basis.
    shell::SSPanel* pnlTop1 = AddTopPanel(QStringLiteral("pnlTop1"));
    auto* top1 = new QHBoxLayout(pnlTop1);
    top1->setContentsMargins(6, 4, 6, 4);
    yqDate2 = new controls::YQDateAdv(pnlTop1);
    yqDate2->setObjectName(QStringLiteral("yqDate2"));
    cmbUseup = new QComboBox(pnlTop1);
    cmbUseup->setObjectName(QStringLiteral("cmbUseup"));
    cmbOrderType = new QComboBox(pnlTop1);
    cmbOrderType->setObjectName(QStringLiteral("cmbOrderType"));
    top1->addWidget(Caption(QStringLiteral("재고소진계산 기준일:"), yqDate2, pnlTop1));
    top1->addWidget(yqDate2);
    top1->addWidget(cmbUseup);
    top1->addWidget(Caption(QStringLiteral("발주량계산 기준:"), cmbOrderType, pnlTop1));
    top1->addWidget(cmbOrderType);
    top1->addStretch(1);

    // The list panel: the settings panel above the list, the purchase-order sheet never shown.
    fraSetup = new QGroupBox(QStringLiteral("발주서 설정"), pnlList);
    fraSetup->setObjectName(QStringLiteral("fraSetup"));
    auto* setup = new QVBoxLayout(fraSetup);
    auto* codes = new QHBoxLayout;
    codes->addWidget(new QLabel(QStringLiteral("상품코드:"), fraSetup));
    const QString optNames[4] = {QStringLiteral("코드"), QStringLiteral("관리코드"), QStringLiteral("바코드"),
                                 QStringLiteral("없음")};
    // The index i is also the value saved under kOrderCodeKey: 0 code, 1 management code, 2
    // barcode, 3 none. The buttons exclude one another because they share the parent fraSetup.
    for (int i = 0; i < 4; ++i) {
        optCode[size_t(i)] = new QRadioButton(optNames[i], fraSetup);
        optCode[size_t(i)]->setObjectName(QStringLiteral("optCode%1").arg(i));
        codes->addWidget(optCode[size_t(i)]);
    }
    chkLoadplace = new QCheckBox(QStringLiteral("적재위치 출력"), fraSetup);
    chkLoadplace->setObjectName(QStringLiteral("chkLoadplace"));
    btnHideSetup = new QPushButton(QStringLiteral("설정닫기"), fraSetup);
    btnHideSetup->setObjectName(QStringLiteral("btnHideSetup"));
    codes->addWidget(chkLoadplace);
    codes->addStretch(1);
    codes->addWidget(btnHideSetup);
    setup->addLayout(codes);
    chkPrintType = new QCheckBox(QStringLiteral("수동방식 발주서 출력설정"), fraSetup);
    chkPrintType->setObjectName(QStringLiteral("chkPrintType"));
    setup->addWidget(chkPrintType);
    auto* manual = new QGroupBox(QStringLiteral("수동설정"), fraSetup);
    auto* manualLayout = new QVBoxLayout(manual);
    auto* note = new QHBoxLayout;
    note->addWidget(new QLabel(QStringLiteral("* 아래 그리드의 열 넓이를 조절하면 발주서 인쇄시 반영됩니다."), manual));
    note->addStretch(1);
    btnInitColWidth = new QPushButton(QStringLiteral("열 넓이 초기화"), manual);
    btnInitColWidth->setObjectName(QStringLiteral("btnInitColWidth"));
    note->addWidget(btnInitColWidth);
    manualLayout->addLayout(note);
    spPrint = new grid::SpreadGrid(manual);
    spPrint->setObjectName(QStringLiteral("spPrint"));
    spPrint->setFixedHeight(48);
    manualLayout->addWidget(spPrint);
    setup->addWidget(manual);
    fraSetup->hide();
    // The cast is unchecked and relies on pnlList having a QVBoxLayout; with another kind of
    // layout the call would be undefined. Index 0 puts the settings panel above everything already
    // in the panel.
    static_cast<QVBoxLayout*>(pnlList->layout())->insertWidget(0, fraSetup);

    // Stays hidden and outside the layout: it is the page that PrintPurchaseOrder fills and hands
    // to the preview.
    spOrd = new grid::SpreadGrid(pnlList);
    spOrd->setObjectName(QStringLiteral("spOrd"));
    spOrd->hide();
}

// Most handlers return at once while the window is not visible, so values set by code before it is
// shown neither overwrite saved settings nor run a query.
void FrmRPT_safeInvn::ConnectEvents() {
    // A filter that empties the list or reads it again ends an open edit of the list first.
    connect(cboMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!isVisible()) return;
        Save(kModeKey, index);
        if (!EndListEdit()) return;
        // The list is emptied before the query because QueryReport can return without running it.
        // The old rows would then still stand under the new filter.
        spList->setMaxRows(0);
        QueryReport();
    });
    connect(cmbPCls, &controls::YQCombo::Click, this, [this] {
        if (!isVisible() || !EndListEdit()) return;
        spList->setMaxRows(0);
        QueryReport();
    });
    connect(yqmbSHouse, &controls::YQCombo::Click, this, [this] {
        // OfficeChanged refills this combo, and the flag keeps a click raised by that refill from
        // running a query halfway through the change.
        if (!isVisible() || refillingStores_ || !EndListEdit()) return;
        spList->setMaxRows(0);
        QueryReport();
    });
    connect(yqmbBPlace, &controls::YQCombo::Click, this, [this] {
        if (isVisible() && EndListEdit()) OfficeChanged();
    });
    // Reacts to toggled rather than clicked, so that unchecking the button from code, as the close
    // button of the panel does, hides the panel too.
    connect(btnSet, &QPushButton::toggled, this, [this](bool down) { fraSetup->setVisible(down); });
    connect(btnHideSetup, &QPushButton::clicked, this, [this] {
        btnSet->setChecked(false);
        fraSetup->hide();
    });
    // The purchase order takes the quantities and prices as the list shows them once an open
    // edit has ended.
    const auto printOrder = [this] {
        if (EndListEdit()) PrintPurchaseOrder();
    };
    connect(btnPrintOrder, &QPushButton::clicked, this, printOrder);
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    f6->setContext(Qt::WindowShortcut);
    connect(f6, &QShortcut::activated, this, printOrder);

    // Events with mode 1 are passed over. For the others, a change in either of the two order
    // quantity columns has the row's quantities split again under the session's box option; edits
    // in other columns, such as the price, need no split.
    connect(spList, &grid::SpreadGrid::EditMode, this, [this](int col, int row, int mode, bool) {
        if (mode != 1 && (col == sic::OrdQtyBox || col == sic::OrdQty))
            SafeInvnReport::SplitOrderBoxes(spList, row, db::giOnBoxMode);
    });

    for (int i = 0; i < 4; ++i) {
        // A radio button's clicked signal comes from the user and not from setChecked, so
        // restoring the choice is not saved back. The new choice is applied to spOrd at once as
        // well as stored.
        connect(optCode[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            if (!isVisible()) return;
            Save(kOrderCodeKey, i);
            ApplyCodeOption(spOrd, i);
        });
    }
    connect(chkLoadplace, &QCheckBox::clicked, this, [this] {
        if (isVisible()) Save(kOrderLoadPlaceKey, chkLoadplace->isChecked() ? 1 : 0);
    });
    connect(chkPrintType, &QCheckBox::clicked, this, [this] {
        if (!isVisible()) return;
        Save(kOrderManualKey, chkPrintType->isChecked() ? 1 : 0);
        EnablePrintOptions();
    });
    connect(spPrint, &grid::SpreadGrid::ColWidthChange, this, [this](int c1, int c2) {
        // The two columns are put in order first, so a change reported as 5 and 3 still saves the
        // widths of columns 3, 4 and 5.
        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) grid::SaveColWidthIni(this, spPrint, c);
    });
    connect(btnInitColWidth, &QPushButton::clicked, this, [this] {
        // The grid on screen keeps its present widths, which is why the message asks the user to
        // close the window and open it again.
        grid::DelFormIni(objectName());
        platform::MsgInfo(QStringLiteral("열넓이를 초기화 하였습니다.") + QLatin1Char('\n') +
                          QStringLiteral("적정보유량 미달현황 화면을 닫고 다시 열면 적용됩니다."));
    });
}

// The code options and the load place box belong to the automatic layout; the manual one takes its
// widths from spPrint, so they are disabled while chkPrintType is checked.
void FrmRPT_safeInvn::EnablePrintOptions() {
    const bool automatic = !chkPrintType->isChecked();
    for (QRadioButton* o : optCode) o->setEnabled(automatic);
    chkLoadplace->setEnabled(automatic);
}

// Rebuilds what depends on the office, the supplier search and the storehouse list, and empties
// the product list. It runs no query itself: the list stays empty until the user asks for one or
// changes another filter.
void FrmRPT_safeInvn::OfficeChanged() {
    const QString office = yqmbBPlace->Text2();
    fbCust->setFilterVal(SupplierFilter(int(platform::Val(office)), false));
    refillingStores_ = true;
    controls::FillStorehouseCombo(*yqmbSHouse, true, -1, 0, 0, int(platform::Val(office)));
    refillingStores_ = false;
    spList->setMaxRows(0);
}

// Each flag stays true once its list has been read, so later calls read only what failed before
// and leave the user's selections alone. Reading the office list clears storesRead_, because the
// storehouses depend on the office it selects. A failed class list does not stop the other two
// from being read, but the result is still false.
bool FrmRPT_safeInvn::ReadListsAgain() {
    const QSignalBlocker quietClasses(cmbPCls), quietOffices(yqmbBPlace), quietStores(yqmbSHouse);
    if (!classesRead_) classesRead_ = controls::FillPClassTreeCombo(*cmbPCls, true, 0, false);
    if (!officesRead_) {
        officesRead_ = controls::FillOfficeCombo(*yqmbBPlace, true);
        // The storehouses are those of the session's office, which the office list selects: not
        // read without it.
        if (!officesRead_) return false;
        storesRead_ = false;
    }
    if (!storesRead_)
        storesRead_ = controls::FillStorehouseCombo(*yqmbSHouse, true, -1, 0, 0, int(platform::Val(yqmbBPlace->Text2())));
    return classesRead_ && storesRead_;
}

// Takes a fresh copy of the controls and session options for one query. For office and storehouse
// the first entry, or no selection, gives code 0. The basis travels as the entry's text, so
// cmbOrderType has to keep offering the kBasis constants unchanged.
SafeInvnFilter FrmRPT_safeInvn::Filter() const {
    SafeInvnFilter f;
    f.mode = cboMode->currentIndex();
    f.officeCode = yqmbBPlace->ListIndex() > 0 ? int(platform::Val(yqmbBPlace->Text2())) : 0;
    f.storeCode = yqmbSHouse->ListIndex() > 0 ? int(platform::Val(yqmbSHouse->Text2())) : 0;
    f.classPath = cmbPCls->Text2();
    f.supplierCode = fbCust->code();
    f.from = htDate->Text1();
    f.to = htDate->Text2();
    f.basis = cmbOrderType->currentText();
    f.boxOption = db::giOnBoxMode;
    f.setConsumption = db::gbSetManage && db::giSetProdMode == 1;
    f.hidePrices = db::gbBuyPriceHide;
    f.hideOtherOfficePrices = db::gbOtherOfficeBuyPriceHide;
    f.sessionOffice = db::giOCode;
    return f;
}

// Called directly, this skips the check of the combo lists that QueryReport makes first.
void FrmRPT_safeInvn::RefreshShortageList() {
    platform::WaitCursor wait;
    const long n = report_.Refresh(spList, Filter());
    // A list that could not be read has had its box; it is not said to be empty.
    if (n == 0 && isVisible()) platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1, 0xFFFF00);
}

void FrmRPT_safeInvn::QueryReport() {
    if (!ReadListsAgain()) return;
    RefreshShortageList();
    // Focus moves to the list only when it has rows; after an empty result it stays on the filter
    // the user was working with.
    if (spList->MaxRows() > 0 && isVisible()) spList->setFocus();
}

void FrmRPT_safeInvn::PrintReport() {
    PrintList(windowTitle(), db::gsUserOfficeName,
              ShortageListHeader(yqmbSHouse->Text(), fbCust->code(), fbCust->Text(), yqmbBPlace->Text()), 1, 0.3, 0.2,
              0.5, 0.5);
}

void FrmRPT_safeInvn::PrintPurchaseOrder() {
    // Going through zero rows drops those of an earlier printout before the sheet gets as many
    // rows as the list. The layout is applied next, and the rows are filled last.
    spOrd->setMaxRows(0);
    spOrd->setMaxRows(spList->MaxRows());
    if (chkPrintType->isChecked()) {
        // The widths come from the grid in the settings panel, even while that panel is closed.
        ApplyManualLayout(spOrd, LayoutWidths(spPrint), db::giOnBoxMode);
    } else {
        // The code choice is read from the settings, where each click on a code option stores it,
        // while the load place comes from the check box itself.
        const int code = int(platform::Val(Setting(kOrderCodeKey, QStringLiteral("2"))));
        ApplyAutoLayout(spOrd, chkLoadplace->isChecked(), code);
    }
    FillOrderSheet(spList, spOrd, db::giOnBoxMode);
    Preview()->SpreadPreview(spOrd, objectName(), QStringLiteral("발주서"), db::gsUserOfficeName,
                                 PurchaseOrderHeader(yqDate->Text(), fbCust->code(), fbCust->Text()), 1, 0.5, 0.5, 0.5,
                                 0.5, true, 1, QString(), false, 16, true, true);
}

QWidget* FrmRPT_safeInvn::FirstFilter() { return cboMode; }

namespace {
// A QPointer turns null when its window is destroyed, so a later opening does not reach a deleted
// window. It is returned by reference so that ReopenReport works on this one pointer and not on a
// copy.
QPointer<FrmRPT_safeInvn>& Window() {
    static QPointer<FrmRPT_safeInvn> w;
    return w;
}
}  // namespace

void RegisterSafeStockWindow(void (*setSafeStockOpener)(order::PlainOpener)) {
    setSafeStockOpener([] { shell::FormFocus(ReopenReport(Window())); });
}

}  // namespace reports
