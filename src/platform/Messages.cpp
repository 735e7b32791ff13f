/*
 * Shows the program's modal boxes and its floating message bar, and decides when a box must not
 * appear. MsgInfo, MsgWarn, MsgYesNo and MsgError end in MsgBox, which, like InputBox, hands the
 * display to Messages() and counts itself in gBoxesOpen while the box runs its own event loop.
 * That count also keeps the quiet time of SuppressFollowUpErrors from ending under an open box.
 * The shared state is plain globals without locks, so calls belong on the user-interface thread.
 */
#include "platform/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "platform/ActionGate.h"
#include "platform/AppError.h"
#include "platform/BoxNote.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

namespace platform {

QString gsAppTitle = QStringLiteral("Ordavo");

namespace {
// Boxes open now (a box runs an event loop of its own until it is answered).
int gBoxesOpen = 0;
// Counted rather than flagged, since a box's event loop can run code that opens another: when the
// inner one ends the count goes from 2 to 1 and BoxesOpen stays true.
struct BoxOpen {
    BoxOpen() { ++gBoxesOpen; }
    ~BoxOpen() { --gBoxesOpen; }
};
QStringList gBoxNotes;
}  // namespace

BoxNote::BoxNote(const QString& note) { gBoxNotes.append(note); }
// Drops the newest note, whichever object added it, so notes must end in the reverse order of
// their start, as nested local objects do.
BoxNote::~BoxNote() { gBoxNotes.removeLast(); }

namespace {
// NoInteraction scopes standing now.
int gNoInteraction = 0;
}  // namespace

NoInteraction::NoInteraction() { ++gNoInteraction; }
NoInteraction::~NoInteraction() { --gNoInteraction; }

int MsgBox(const QString& prompt, int style, const QString& title) {
    if (gNoInteraction > 0) return DefaultAnswer(style);
    // The box's event loop may delete this control; the QPointer then reads null and the focus
    // step below is passed over.
    QPointer<QWidget> focused = QApplication::focusWidget();
    int answer;
    {
        // The box is answered with the normal pointer; a wait cursor comes back afterwards.
        OverrideCursorPause pause;
        BoxOpen open;
        QString text;
        for (const QString& note : gBoxNotes) text += note + QStringLiteral("\r\n\r\n");
        answer = Messages().Show(text + prompt, title.isEmpty() ? gsAppTitle : title, style);
    }
    if (focused && focused->isEnabled() && focused->isVisible()) focused->setFocus(Qt::OtherFocusReason);
    return answer;
}

bool BoxesOpen() { return gBoxesOpen > 0; }

void MsgInfo(const QString& prompt, const QString& title) { MsgBox(prompt, vbInformation, title); }

void MsgWarn(const QString& prompt, const QString& title) { MsgBox(prompt, vbExclamation, title); }

// Any answer other than vbYes counts as No, so callers need to test for two values only.
int MsgYesNo(const QString& prompt, const QString& title, bool defaultYes) {
    const int style = vbQuestion | vbYesNo | (defaultYes ? vbDefaultButton1 : vbDefaultButton2);
    return MsgBox(prompt, style, title) == vbYes ? vbYes : vbNo;
}

// Cancel, an empty entry and a standing NoInteraction look alike to the caller: each gives "".
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    if (gNoInteraction > 0) return QString();
    QPointer<QWidget> focused = QApplication::focusWidget();
    QString answer;
    {
        OverrideCursorPause pause;
        BoxOpen open;
        answer = Messages().InputBox(prompt, title.isEmpty() ? gsAppTitle : title, defaultText);
    }
    if (focused && focused->isEnabled() && focused->isVisible()) focused->setFocus(Qt::OtherFocusReason);
    return answer;
}

void MsgError(const QString& text) {
    // A handler's box after a failure the action under way will tell adds nothing.
    if (ActionFailed()) return;
    // Without a current error the box still appears, with number 0 and an empty description.
    const AppError* e = CurrentError();
    const QString body = text + QStringLiteral("\r\n오류번호 : ") + QString::number(e ? e->Number() : 0) +
                         QStringLiteral("\r\n오류내용 : ") + (e ? e->Description() : QString());
    MsgBox(body, vbExclamation, QStringLiteral("오류"));
}

// ---- floating message -------------------------------------------------------------------

namespace {
// Turns null by itself when the window is deleted, so Current gives no dangling pointer.
QPointer<FrmFloatMsg> g_float;
}

FrmFloatMsg* FrmFloatMsg::Current() { return g_float.data(); }

FrmFloatMsg::FrmFloatMsg(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
    // The modal wait in ShowFloatMsg ends on destroyed, so closing has to delete the window too.
    setAttribute(Qt::WA_DeleteOnClose);
    lblMsg_ = SetUpFloatMsgBar(this);
    timer_ = new QTimer(this);
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, [this] {
        timer_->stop();
        close();
    });
    timer_->stop();
}

// A delay of 0 or less leaves the timer off. Clicks and Enter then do nothing, as CloseIfTimed
// acts only while the timer runs, and the window stays until something else closes it.
void FrmFloatMsg::InitForm(const QString& strMsg, short lDelay, int) {
    lblMsg_->setText(strMsg);
    if (lDelay <= 0) return;
    timer_->setInterval(lDelay);
    timer_->start();
}

void FrmFloatMsg::CloseIfTimed() {
    if (timer_->isActive()) close();
}

void FrmFloatMsg::mousePressEvent(QMouseEvent*) { CloseIfTimed(); }

void FrmFloatMsg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) CloseIfTimed();
}

// A press on the label arrives here first; returning true ends it, so it does not travel on to
// mousePressEvent as well.
bool FrmFloatMsg::eventFilter(QObject* o, QEvent* e) {
    if (o == lblMsg_ && e->type() == QEvent::MouseButtonPress) {
        CloseIfTimed();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void FrmFloatMsg::closeEvent(QCloseEvent* e) {
    timer_->stop();
    QWidget::closeEvent(e);
}

void FrmFloatMsg::paintEvent(QPaintEvent*) { PaintFloatMsgBar(this); }

// The bar becomes the label's parent, and so its owner. Equal margins centre the label across the
// bar: 105 + 6180 + 105 = 6390 twips.
QLabel* SetUpFloatMsgBar(QWidget* bar) {
    bar->setFixedSize(TwipsToPixelsX(6390), TwipsToPixelsY(765));
    auto* label = new QLabel(QStringLiteral("메시지"), bar);
    label->setGeometry(TwipsToPixelsX(105), TwipsToPixelsY(255), TwipsToPixelsX(6180), TwipsToPixelsY(285));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont f(QStringLiteral("굴림"));
    f.setPointSize(12);
    f.setBold(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 64));
    label->setPalette(pal);
    label->installEventFilter(bar);
    return label;
}

void PaintFloatMsgBar(QWidget* bar) {
    // A sky-blue bar shaded from near white at the top to darker blue at the bottom, with dark
    // blue edges on the right and at the bottom.
    QPainter p(bar);
    const QRect r = bar->rect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(245, 250, 255));
    // A dark stop between two light ones makes a thin dark line just below the top edge.
    g.setColorAt(0.06, QColor(20, 40, 120));
    g.setColorAt(0.12, QColor(170, 215, 250));
    g.setColorAt(1.0, QColor(90, 160, 220));
    p.fillRect(r, g);
    p.setPen(QColor(20, 40, 120));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

void ShowFloatMsg(const QString& msg, short delay, int modal, int colour) {
    if (Messages().FloatMsg(msg)) return;
    // One bar at a time. close() only schedules the deletion, so the window is deleted here at
    // once; its destroyed signal also tells an earlier modal call still waiting on it to quit its
    // loop.
    if (g_float) {
        g_float->close();
        delete g_float.data();
    }
    auto* w = new FrmFloatMsg;
    g_float = w;
    w->InitForm(msg, delay, colour);
    if (QScreen* s = QGuiApplication::primaryScreen()) w->move(s->availableGeometry().center() - w->rect().center());
    if (modal == 1) {
        w->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        // Waiting for destroyed covers the timer, a click, Enter and replacement by a newer
        // message alike.
        QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        w->show();
        loop.exec();
    } else {
        w->show();
        w->raise();
    }
}

namespace {
bool gFollowUpsQuiet = false;

// Ends the quiet time once the event loop has control again outside any box: a box asked in the
// same action (the failure's own, a question that follows) runs an event loop of its own, and
// the action goes on after it.
void EndFollowUpsQuietLater(int ms) {
    QTimer::singleShot(ms, QCoreApplication::instance(), [] {
        if (gBoxesOpen > 0)
            EndFollowUpsQuietLater(50);
        else
            gFollowUpsQuiet = false;
    });
}
}  // namespace

void SuppressFollowUpErrors() {
    // A repeated call starts no second chain of timers; the first one clears the flag for both.
    if (gFollowUpsQuiet) return;
    gFollowUpsQuiet = true;
    if (QCoreApplication::instance()) EndFollowUpsQuietLater(0);
}

bool FollowUpErrorsSuppressed() { return gFollowUpsQuiet || ActionFailed(); }

}  // namespace platform
