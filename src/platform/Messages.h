#pragma once
// The four message boxes, the raw box they stand on, and the self-closing floating message.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "platform/Services.h"

namespace platform {

// The program's title: the title of every box whose caller passes none, and the name under which
// the per-user settings are kept.
extern QString gsAppTitle;

// A modal box (style as the vb* values) that gives the focus back to the control that had it.
// An empty title shows gsAppTitle.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

// A box or an input box is open now (its event loop runs under the caller's).
bool BoxesOpen();
// While one stands no box is shown: each is answered with its default button at once, an input
// box with Cancel. The desktop session is ending and lets the program ask nothing.
class NoInteraction {
  public:
    NoInteraction();
    ~NoInteraction();
    NoInteraction(const NoInteraction&) = delete;
    NoInteraction& operator=(const NoInteraction&) = delete;
};

void MsgInfo(const QString& prompt, const QString& title = QString());
void MsgWarn(const QString& prompt, const QString& title = QString());
// Answers vbYes (6) or vbNo (7); No is the default button unless defaultYes.
int MsgYesNo(const QString& prompt, const QString& title = QString(), bool defaultYes = false);
// The input box (prompt, title, default answer); an empty title shows gsAppTitle. Cancel gives "".
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());
// The error report of the current error (see ErrScope) under the title "오류".
void MsgError(const QString& text);

// After a box that says an action could not go on (the database server cannot be reached), the
// errors that follow from it in the same action add no boxes of their own. Suppression starts
// now and ends when the event loop next gets control back, that is when the action is over.
void SuppressFollowUpErrors();
bool FollowUpErrorsSuppressed();

// Shows msg in the floating message window for delay ms; modal 1 waits until it has closed.
void ShowFloatMsg(const QString& msg, short delay = 500, int modal = 1, int colour = 0xFFFF00);

// The floating message bar's look, shared by every window drawn as one: SetUpFloatMsgBar gives
// bar its fixed size and the centred, bold message label (bar filters the label's events);
// PaintFloatMsgBar paints the sky-blue shading with its dark blue edges.
QLabel* SetUpFloatMsgBar(QWidget* bar);
void PaintFloatMsgBar(QWidget* bar);

// The floating message window: borderless, centred, closed by its timer or, while the timer
// runs, by a click or Enter.
class FrmFloatMsg : public QWidget {
    Q_OBJECT
public:
    explicit FrmFloatMsg(QWidget* parent = nullptr);
    void InitForm(const QString& strMsg = QString(), short lDelay = 500, int BKColor = 16776960);

    QLabel* lblMsg() const { return lblMsg_; }
    QTimer* Timer1() const { return timer_; }
    // The window currently open, if any.
    static FrmFloatMsg* Current();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CloseIfTimed();
    QLabel* lblMsg_;
    QTimer* timer_;
};

}  // namespace platform
