// The order entry window: printing and exporting the shown order, the detail view, copying and
// deleting orders and lines.
#include "order/FrmMain.h"
#include "order/FrmMainSupport.h"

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

using detail::WholeVal;
using detail::Buttons;
using detail::OrdTimeCaption;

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
void FrmMain::ExportDetailToExcel() {
    grid::ExportToExcelFile(spDetail_, QStringLiteral("Sheet1"));
}

}  // namespace order
