// The order-entry client: installs the desktop parts of the program (the keyring, the windows of
// the higher layers that the shell opens), runs the start-up and then the event loop until the
// last window has closed.
#include <QApplication>
#include <memory>

#include "KeychainStore.h"
#include "order/FrmMain.h"
#include "select/FindBoxFinders.h"
#include "shell/AppWindows.h"
#include "shell/PasswordStore.h"
#include "shell/modMain.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ordavo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORDAVO_VERSION));
    QApplication::setWindowIcon(order::FrmMain::MainIcon());

    shell::SetPasswordStore(std::make_unique<KeychainStore>());
    shell::SetMainWindowFactory([] { return new order::FrmMain; });
    selection::InstallFindBoxFinders();

    if (!shell::Main()) return 0;
    return app.exec();
}
