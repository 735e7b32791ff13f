// The order entry window: its menus and the windows they open, the web pages, the product-image
// download, the notice list with its pop-ups and the SMS notice of a submitted order.
#include <QButtonGroup>
#include <QMenu>
#include <QPushButton>

#include "controls/DateBox.h"
#include "controls/YQText.h"
#include "db/Options.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "grid/GridSettingsMenu.h"
#include "grid/SpreadGrid.h"
#include "grid/modSpread60.h"
#include "order/FrmMain.h"
#include "order/FrmMainSupport.h"
#include "order/OrderNotices.h"
#include "order/OrderWindows.h"
#include "platform/AppError.h"
#include "platform/Config.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "shell/SSPanel.h"
#include "shell/modFrmCtrl.h"

namespace order {

using detail::WholeVal;

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kLastNoticeKey = QStringLiteral("LastNoticeDate");

// Opens a page of the operator's web site in the desktop's browser; nothing when no site is set.
void OpenOperatorPage(const QString& path) {
    QString host = platform::ConfigValue(QStringLiteral("operator"), QStringLiteral("homepage")).trimmed();
    if (host.isEmpty()) return;
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    platform::Processes().ShellOpen(host + path);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// menus

void FrmMain::mnuLedger_Click() { OpenLedger(ordTypeGroup_->checkedId() == 1 ? 1 : 0); }

void FrmMain::mnuNewCust_Click() {
    // An option that could not be read has said so in its box: the feature is not said to be off.
    const long failedBefore = detail::FailedStatements();
    const QString on = db::GetOption(db::opt::OnlineNewCustomer);
    if (detail::FailedStatements() != failedBefore) return;
    if (on == QLatin1String("1")) {
        OpenCustSave(this);
        return;
    }
    platform::MsgInfo(QStringLiteral("[신규거래처 등록기능]이 사용안함으로 설정되어 있습니다.\n"
                                     "Myrrova/FabrovaVX [환경설정]에서 설정하세요."),
                      platform::gsAppTitle);
}

void FrmMain::mnuHomePage_Click() { GoHomePage(this); }

void FrmMain::mnuSupport_Click() {
    GoRemoteSupport(this);  // minimises this window on Yes, before the page opens
}

void FrmMain::mnuAboutVX_Click() { OpenOperatorPage(QStringLiteral("/html/myrrova/myrrova_main2.php")); }

void FrmMain::btnSmart_Click() { OpenOperatorPage(QStringLiteral("/html/myrrova/order_main.php")); }

void FrmMain::mnuShortageProduct_Click() {
    if (db::gbStaffLoginAllowed) OpenSafeStock();
}

void FrmMain::mnuOrdbook_Click(int index) {
    ReportPreset preset;
    preset.busiMode = 1;
    if (index == 0)
        OpenOrdersByDate(preset);
    else
        OpenRemainingOrders(preset);
}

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

// ---------------------------------------------------------------------------------------------
// product images

void FrmMain::StartProdImageDownload() {
    ProdImageSource src;
    const QString section = QStringLiteral("productimages");
    src.operatorHost = platform::ConfigValue(section, QStringLiteral("operator_host"));
    src.operatorUser = platform::ConfigValue(section, QStringLiteral("operator_user"));
    src.operatorPassword = platform::ConfigValue(section, QStringLiteral("operator_password"));
    src.ownUserDefault = platform::ConfigValue(section, QStringLiteral("own_user_default"));
    src.ownPasswordDefault = platform::ConfigValue(section, QStringLiteral("own_password_default"));
    const QString folder = platform::DataSubfolder(QStringLiteral("상품이미지"));
    const QString lastUpdate = platform::GetIniString(folder + QStringLiteral("/DownSetup.ini"),
                                                      QStringLiteral("General"), QStringLiteral("LastUpdate"));
    const PullwrenParams p = ProdImageDownloadParams(
        [](const QString& name, const QString& def) { return db::GetOption(name, def); }, src, folder, lastUpdate);
    if (p.host.isEmpty()) return;
    RunPullwren(p);
}

// ---------------------------------------------------------------------------------------------
// notices

void FrmMain::RefreshNotices() {
    using namespace db;
    platform::WaitCursor wait;
    grid::SpreadGrid* sp = spNotice_;
    RecordsetPtr rs;
    const long n = OpenRS(rs, NoticeListSql(giOCode, gsCustCode, std::max(0, ordTypeGroup_->checkedId())));
    // A list that could not be read has said so in its box: the notices shown stay, and nothing
    // is said about notices that were not read.
    if (n < 0 || !rs) return;
    sp->setReDraw(false);
    sp->setMaxRows(0);
    sp->setMaxRows(n > 0 ? int(n) : 0);
    if (sp->MaxRows() == 0) {
        if (isVisible()) platform::ShowFloatMsg(QStringLiteral("검색된 결과가 없습니다."), 500, 1);
    } else {
        rs->MoveLast();
        const QString lastSeen =
            NoticeLastSeen(giOnNoticeAlert,
                           platform::GetSetting(platform::gsAppTitle, kConfig, kLastNoticeKey,
                                                QStringLiteral("2000-01-01 00:00")),
                           (*rs)[QStringLiteral("regdate")]);
        const QDate today = platform::Today();
        bool storedLast = false;
        bool unread = false;  // a notice's text could not be read: no more pop up, none counts as seen
        int r = 0;
        for (rs->MoveFirst(); !rs->EOF_() && r < sp->MaxRows(); rs->MoveNext()) {
            ++r;
            const QString regdate = (*rs)[QStringLiteral("regdate")];
            const QString date = NoticeDateText(regdate);
            const QString time = NoticeTimeText(regdate);
            sp->SetText(1, r, (*rs)[QStringLiteral("noticeno")]);
            sp->SetText(2, r, date);
            sp->SetText(3, r, time);
            const int colour = NoticeAgeColour(today, QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
            if (colour >= 0) {
                sp->setCol(-1);
                sp->setRow(r);
                sp->setForeColor(colour);
            }
            sp->SetText(4, r, (*rs)[QStringLiteral("title")]);
            const QString stamp = date + QLatin1Char(' ') + time;
            if (stamp > lastSeen && !unread) {
                // The list shows the rows up to this one while the notice is open.
                sp->setReDraw(true);
                {
                    platform::OverrideCursorPause normal;
                    long row = r;
                    unread = !ShowNotice(row);
                }
                if (!unread && !storedLast) {
                    platform::SaveSetting(platform::gsAppTitle, kConfig, kLastNoticeKey, stamp);
                    storedLast = true;
                }
            }
        }
        sp->SetActiveCell(1, 1);
    }
    CloseRS(rs);
    sp->setReDraw(true);
}

bool FrmMain::ShowNotice(long& row) {
    if (row < 1 || row > spNotice_->MaxRows()) return true;
    const int r = int(row);
    NoticeText n;
    n.title = grid::GetCellText(spNotice_, 4, r);
    const QString no = QString::number(WholeVal(grid::GetCellText(spNotice_, 1, r)));
    // A text that could not be read has said so in its box: no notice opens without it.
    const long failedBefore = detail::FailedStatements();
    try {
        n.memo = db::GetScalar(QStringLiteral("SELECT cont FROM ordnotice WHERE noticeno = ") + no);
        if (m_isDovraList)
            n.addFileName = db::GetScalar(QStringLiteral("SELECT addfile FROM ordnotice WHERE noticeno = ") + no);
    } catch (const platform::AppError&) {
        if (detail::FailedStatements() == failedBefore) throw;
        return false;
    }
    n.time = grid::GetCellText(spNotice_, 2, r) + QLatin1Char(' ') + grid::GetCellText(spNotice_, 3, r);
    OpenNotice(this, n);
    return true;
}

// ---------------------------------------------------------------------------------------------
// SMS notice of a submitted order

void FrmMain::SendOrderSMS() {
    SmsService* sms = Sms();
    if (!sms) return;
    // The service says in a box of its own why a sign-in or a send failed (no answer, refused,
    // too few points), so the window adds none. Without a sign-in nothing is sent: the send
    // could only fail too, and add a second box.
    if (sms->LogIn(m_opt.smsID, m_opt.smsPwd, QStringLiteral("14")) == 0) return;
    const QString text = OrderSmsText(db::gsCustAlias, lblCode_->Caption(), pnlTot_[0]->Caption());
    QString sender = m_opt.smsSendHP;
    sender.remove(QLatin1Char('-'));
    sms->Send(m_opt.smsHP, text, sender, QString());
}

}  // namespace order
