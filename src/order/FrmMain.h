#pragma once
// The order entry window, the main window of a signed-in session. The sign-in window shows it
// once the user is verified; it works on the session state the sign-in filled and on the session
// connection, which it owns from then on. Closing it (after its question) closes the connection
// and every other window, which ends the program.
#include <QMainWindow>

class QAction;
class QMenu;

namespace order {

class FrmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit FrmMain(QWidget* parent = nullptr);

    // The window's icon, which every window of the program takes when it loads.
    static QIcon MainIcon();

    QAction* mnuCngPwd() const { return mnuCngPwd_; }
    QAction* mnuReInst() const { return mnuReInst_; }

    // Menu entries.
    void OnCngPwd();
    void OnReInst();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void Load();
    void Unload();

    QAction* mnuCngPwd_;
    QAction* mnuReInst_;
    // Closing for a reinstall asks nothing.
    bool m_skipExitAsk = false;
};

}  // namespace order
