#pragma once
// The password change window: changes the sign-in password (customer.loginpwd) of the session
// customer. The order entry window opens it modally (exec()); it hands nothing back.
#include <QDialog>
#include <QPushButton>
#include <optional>

#include "controls/YQText.h"
#include "shell/SSPanel.h"

namespace db {
class ServerProbe;
}

namespace controls {

class FrmCngPWD : public QDialog {
    Q_OBJECT
  public:
    explicit FrmCngPWD(QWidget* parent = nullptr);

    // Old password, new password, new password again.
    YQText* htField[3];
    shell::SSPanel* pnlLabel[3];
    QPushButton* btnSave;
    QPushButton* btnClose;

    // Checks the old password and the repetition, then stores the new password.
    void Save();
    // A save left untold by a server that did not answer in time waits for the server to answer
    // again, to be looked up then.
    bool AwaitsServer() const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    // The stored save's end: the notice, and the window closes.
    void Changed();
    // The look-up of unchecked_ once a server that did not answer in time answers again: what it
    // finds is said in a line, and a change found stored ends the window as a save would while
    // the boxes still hold what was saved.
    void AwaitServer();
    void LookUpWhenAnswered();
    db::ServerProbe* probe_ = nullptr;
    // The new password of an earlier save whose answer was lost and that could not be looked up
    // since: the next save looks it up first and writes only when it is not stored.
    std::optional<QString> unchecked_;
    // The password an earlier save of this window was found to have stored: the next change
    // starts from it, whatever the old password's box holds.
    std::optional<QString> inForce_;
};

}  // namespace controls
