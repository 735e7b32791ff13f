#pragma once
// Windows of higher layers that the shell opens: the order entry window after a successful
// sign-in, the post-code search window and the Korean-text repair notice. The application
// installs the real windows at start; until then (and in tests) the shell uses what was installed
// here, or nothing.
#include <QString>
#include <QWidget>
#include <functional>

namespace shell {

// ---- the order entry window ----
// Creates the order entry window (not yet shown). Its object name is "FrmMain".
using MainWindowFactory = std::function<QWidget*()>;
void SetMainWindowFactory(MainWindowFactory f);
// Creates the order entry window and shows it modeless; returns it (nullptr when none is
// installed).
QWidget* ShowMainWindow();

// ---- the post-code search window ----
// A modal window that leaves the chosen post code and address in its results; an empty post
// code means the user closed it without a choice.
class ZipCodeForm {
  public:
    virtual ~ZipCodeForm() = default;
    virtual QWidget* Widget() = 0;
    // Shows the window modal and returns once it has closed. A window shown by a program of its
    // own (no widget here) runs that program instead; it may raise AppError.
    virtual void ShowModal();
    virtual QString ResultZipCode() const = 0;
    virtual QString ResultAddress() const = 0;
};
using ZipCodeFormFactory = std::function<ZipCodeForm*()>;
void SetZipCodeFormFactory(ZipCodeFormFactory f);
ZipCodeForm* NewZipCodeForm();  // nullptr when none is installed; the caller owns it

// ---- the Korean-text repair notice ----
// Shows a message, then after its delay resets the input method and closes itself.
class HanBreakRepairForm {
  public:
    virtual ~HanBreakRepairForm() = default;
    virtual QWidget* Widget() = 0;
    virtual void InitForm(const QString& strMsg, short lDelay, int BKColor) = 0;
};
using HanBreakRepairFactory = std::function<HanBreakRepairForm*()>;
void SetHanBreakRepairFactory(HanBreakRepairFactory f);
HanBreakRepairForm* NewHanBreakRepairForm();  // nullptr when none is installed

}  // namespace shell
