#pragma once
// The sign-in window, the first window of every run: the member id (looked up at once, which
// connects the subscriber database), the user id and the password; the check as a customer or,
// for some subscribers, as staff; the hand-over to the order entry window. The entered fields are
// remembered in the per-user settings, the password in the desktop keyring. Three failed
// attempts end the program.
#include <QWidget>

#include "shell/MembLookup.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class SSPanel;

class FrmLogin : public QWidget {
    Q_OBJECT
  public:
    explicit FrmLogin(QWidget* parent = nullptr);

    // Controls, for the order entry window's tests and for tests of this window.
    QLineEdit* txtMembID() const { return txtMembID_; }
    QLineEdit* txtUserID() const { return txtUserID_; }
    QLineEdit* txtPWD() const { return txtPWD_; }
    QCheckBox* chkSavePwd() const { return chkSavePwd_; }
    QCheckBox* chkCust() const { return chkCust_; }
    QLabel* lab_cust() const { return lab_cust_; }
    QPushButton* btnLogin() const { return btnLogin_; }
    QPushButton* btnReInstall() const { return btnReInstall_; }
    QLabel* lblMembName() const { return lblMembName_; }
    SSPanel* pnlMsg() const { return pnlMsg_; }

    int TryCount() const { return iTryCount_; }
    bool LoggedIn() const { return bLoggedIn_; }
    bool MembOK() const { return lookup_.bMembOK; }

    // Switches the masking of the member id.
    void ToggleMembIdStyle();
    // The sign-in button.
    void Login();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void Load();
    QString GetMembInfo(const QString& membId);
    void CheckStaffLogin();
    void SetMembIdMasked(bool masked);
    void OnMembIdChanged();
    void OnSavePwdToggled();
    void OnReInstall();
    // Key handling shared by the key preview: true when the key was used up.
    bool HandleKey(QObject* target, QKeyEvent* e);

    QLineEdit* txtMembID_;
    QLineEdit* txtUserID_;
    QLineEdit* txtPWD_;
    QCheckBox* chkSavePwd_;
    QCheckBox* chkCust_;
    QLabel* lab_cust_;
    QPushButton* btnLogin_;
    QPushButton* btnReInstall_;
    QLabel* lblMembName_;
    SSPanel* pnlMsg_;

    MembLookup lookup_;
    bool bPwdEdited_ = false;
    int iTryCount_ = 0;
    bool bLoggedIn_ = false;
    bool loading_ = true;
    bool focusEntered_ = false;  // a box of the window has had the focus once
    bool signingIn_ = false;     // a sign-in is running
};

// The keyring entry of the remembered password.
QString SavedPasswordKey();

}  // namespace shell
