// The order-entry client: installs the desktop parts of the program (Qt's Korean texts, the
// keyring, the windows of the higher layers that the shell opens), runs the start-up and then the
// event loop until the program's end (shell/ProgramEnd.h) has closed every window, whichever way
// it was asked for: a window, a quit event, the desktop session's end or SIGTERM, SIGHUP or
// SIGINT. An error that no procedure catches is shown in the error box and the program goes on.
#include <QApplication>
#include <memory>

#include "KeychainOnDemand.h"
#include "QuitWhenShown.h"
#include "order/FrmMain.h"
#include "order/OrderWindows.h"
#include "platform/Application.h"
#include "reports/FrmRPT_safeInvn.h"
#include "reports/OrdReportWindows.h"
#include "reports/ReportWindows.h"
#include "select/CustConstWindows.h"
#include "select/FindBoxFinders.h"
#include "select/FrmProd_sel.h"
#include "select/OrderLineWindows.h"
#include "services/RegisterServices.h"
#include "services/ZipWebProcess.h"
#include "shell/AppWindows.h"
#include "shell/PasswordStore.h"
#include "shell/ProgramEnd.h"
#include "shell/modMain.h"

int main(int argc, char* argv[]) {
    platform::SetUpRuntimeFolder();
    const bool zipWebRun = services::IsZipWebRun(argc, argv);
    // The web post-code window draws with Qt WebEngine, which needs the application to share its
    // OpenGL contexts from the start. Only the run for that window asks for it: it costs every
    // other start-up a GL context.
    if (zipWebRun) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ordavo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORDAVO_VERSION));
    platform::LoadKoreanTranslation();
    QApplication::setWindowIcon(order::FrmMain::MainIcon());
    if (zipWebRun) return services::RunZipWebWindow(QCoreApplication::arguments());

    shell::SetPasswordStore(std::make_unique<KeychainOnDemand>());
    shell::SetMainWindowFactory([] { return new order::FrmMain; });
    selection::InstallFindBoxFinders();
    selection::RegisterFrmProdSel();
    selection::RegisterCustomerWindows(&order::SetCustSaveOpener);
    selection::RegisterOrderWindows({&order::SetLensOrderDialogFactory, &order::SetBuyPriceDialogFactory, &order::SetRecvListOpener});
    reports::RegisterOrdReportWindows(&order::SetOrdersByDateOpener, &order::SetRemainingOrdersOpener);
    reports::RegisterReportWindows(&order::SetOrderDetailOpener, &order::SetLedgerOpener);
    reports::RegisterSafeStockWindow(&order::SetSafeStockOpener);
    services::RegisterServices();

    // The program's one way out; its event loop ends where the end has closed everything.
    shell::WatchApplicationEnd([] { QCoreApplication::exit(0); });
    shell::CatchEndSignals();

    QuitWhenShown quitWhenShown;
    quitWhenShown.InstallIfAsked(app);

    bool started = false;
    if (!platform::RunGuarded([&] { started = shell::Main(); })) {
        // The start-up raised an error (shown already); the program goes on only when the
        // sign-in window is there to go on with.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) return app.exec();
        return 1;
    }
    if (!started) return 0;  // another instance runs, or the version has been withdrawn
    return app.exec();
}
