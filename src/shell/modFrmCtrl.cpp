/*
 * Provides the window and input-field helpers shared by the program's forms. Windows are located
 * by object name among Qt's top-level widgets, and FindForm and UnloadFormsExcept share one test
 * of what counts as a form. Modal showing runs a dialog's own exec or, for other widgets, a local
 * event loop that CloseWatcher ends. Field helpers reach the text of unlike controls through their
 * Qt properties, so they need not know each control class.
 */
#include "shell/modFrmCtrl.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <memory>

#include "db/Action.h"
#include "db/SessionState.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/Twips.h"
#include "shell/AppWindows.h"
#include "shell/SSPanel.h"

namespace shell {

using platform::PixelsToTwipsX;
using platform::PixelsToTwipsY;
using platform::TwipsToPixelsX;
using platform::TwipsToPixelsY;

void ApplyFormStyle(QWidget* form, bool useMainIcon) {
    if (!form) return;
    if (useMainIcon) {
        // Until the main window exists, the application icon stands in for its own.
        QWidget* main = FindForm(QStringLiteral("FrmMain"));
        form->setWindowIcon(main ? main->windowIcon() : QApplication::windowIcon());
    }
    if (!db::gbStarted) return;
    for (SSPanel* p : form->findChildren<SSPanel*>()) {
        // Only panels still in the marker colour are touched, so a panel given another colour at
        // design keeps it.
        if (p->BackColor() != kDesignMarkerColor) continue;
        p->setBackColor(kPanelBackColor);
        p->setForeColor(p->Caption().startsWith(QLatin1Char('*')) ? kEmphasisCaptionColor
                                                                  : kPlainCaptionColor);
    }
}

void SetPanelColors(QWidget* form, long colour) {
    if (!form) return;
    for (SSPanel* p : form->findChildren<SSPanel*>())
        if (p->BevelOuter() == SSPanel::BevelRaised) p->setBackColor(colour);
    // The property is looked up first, both declared and dynamic, because setProperty on a widget
    // without it would silently create a dynamic one.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->metaObject()->indexOfProperty("ShadowColor") >= 0 ||
            w->dynamicPropertyNames().contains("ShadowColor"))
            w->setProperty("ShadowColor", QVariant::fromValue<qlonglong>(colour));
}

bool CheckFormMinSize(QWidget* form, int minWidth, int minHeight) {
    const Qt::WindowStates st = form->windowState();
    const bool usable = !(st & Qt::WindowMinimized) && form->width() > 0 && form->height() > 0;
    // A maximised or full-screen window keeps its size but still reports whether it is usable; a
    // minimised or zero-sized one is left alone and gives false.
    if ((st & Qt::WindowMaximized) || (st & Qt::WindowFullScreen) || !usable) return usable;
    if (minWidth < 0) minWidth = 4635;
    if (minHeight < 0) minHeight = 5000;
    const QRect outer = form->frameGeometry();
    const int needW = TwipsToPixelsX(minWidth), needH = TwipsToPixelsY(minHeight);
    const int growW = needW > outer.width() ? needW - outer.width() : 0;
    const int growH = needH > outer.height() ? needH - outer.height() : 0;
    // The minimum applies to the outer frame while resize sets the client size, so only the
    // shortfall is added. With 309 pixels needed, a frame of 300 and a client width of 284, the
    // client grows by 9 to 293 and the frame reaches 309.
    if (growW || growH) form->resize(form->width() + growW, form->height() + growH);
    return usable;
}

// Works in twips throughout and converts to pixels only for the final move. Codes 0 to 2 are meant
// for horizontal and 3 to 6 for vertical; a code from the wrong group leaves that coordinate at 0
// plus its offset.
void PlacePopupForm(QWidget* popup, QWidget* anchor, int horizontal, int vertical, long offsetX,
                    long offsetY) {
    const QSize ps = popup->frameGeometry().size();
    const double pw = PixelsToTwipsX(ps.width()), ph = PixelsToTwipsY(ps.height());
    double x = 0, y = 0;
    if (!anchor) {
        const QScreen* s = popup->screen() ? popup->screen() : QGuiApplication::primaryScreen();
        const QRect sg = s ? s->geometry() : QRect(0, 0, 1024, 768);
        // The screen's own left and top are added because a second monitor does not start at 0.
        x = (PixelsToTwipsX(sg.width()) - pw) / 2 + PixelsToTwipsX(sg.left());
        y = (PixelsToTwipsY(sg.height()) - ph) / 2 + PixelsToTwipsY(sg.top());
    } else {
        const QPoint origin = anchor->mapToGlobal(QPoint(0, 0));
        const double left = PixelsToTwipsX(origin.x()), top = PixelsToTwipsY(origin.y());
        const double aw = PixelsToTwipsX(anchor->width()), ah = PixelsToTwipsY(anchor->height());
        switch (horizontal) {
            case kPopLeft:
                x = left;
                break;
            case kPopRight:
                x = left + aw - pw;
                break;
            case kPopHCenter:
                // Half the width difference is taken off the left edge: a 3000-twip pop-up on a
                // 1000-twip anchor at 5000 starts at 4000.
                x = left - (pw - aw) / 2;
                break;
            default:
                break;
        }
        switch (vertical) {
            case kPopBelow:
                y = top + ah;
                break;
            case kPopAbove:
                y = top - ph;
                break;
            case kPopVCenter:
                y = top - (ph - ah) / 2;
                break;
            case kPopTop:
                y = top;
                break;
            default:
                break;
        }
    }
    popup->move(TwipsToPixelsX(x + offsetX), TwipsToPixelsY(y + offsetY));
}

namespace {

// Ends a local event loop when the watched window is hidden (closed) or destroyed.
class CloseWatcher : public QObject {
  public:
    // The loop is not owned and must outlive the watcher. Watching destroyed as well covers a
    // window deleted without a hide event reaching the filter.
    CloseWatcher(QWidget* w, QEventLoop* loop) : loop_(loop) {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) loop_->quit();
        // Returning false passes the event on, so the window still handles its own hiding.
        return false;
    }

  private:
    QEventLoop* loop_;
};

// Leaves out pop-ups, tool tips, unnamed windows and those with Qt's internal "qt_" names, so that
// searching and mass closing only meet named forms.
bool IsFormWindow(const QWidget* w) {
    if (!w->isWindow()) return false;
    const Qt::WindowType t = w->windowType();
    if (t == Qt::Popup || t == Qt::ToolTip || t == Qt::Desktop) return false;
    const QString n = w->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

}  // namespace

void ShowModalForm(QWidget* form, QWidget* owner) {
    if (!form) return;
    if (owner && form->parentWidget() != owner) {
        // The type bits are replaced by Dialog so that the form stays a separate window above its
        // owner instead of being embedded in it as a child.
        const Qt::WindowFlags f = (form->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog;
        form->setParent(owner, f);
    }
    // The user works in the window for as long as he likes: an action open when it was opened (a
    // cell edit's search) is set aside meanwhile, and the window's statements and saves speak for
    // themselves while it is open.
    const db::Action::UserWindow userWindow;
    if (auto* d = qobject_cast<QDialog*>(form)) {
        d->exec();
        return;
    }
    // The form may be deleted while it is open, for example by WA_DeleteOnClose, so it is only
    // touched through this guard afterwards.
    QPointer<QWidget> guard(form);
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    CloseWatcher watcher(form, &loop);
    form->show();
    // A form that closes itself while being shown has already sent its hide event, and a quit
    // before exec has no effect; entering the loop then would wait forever.
    if (guard && guard->isVisible()) loop.exec();
    if (guard) guard->removeEventFilter(&watcher);
}

void FormFocus(QWidget* form) {
    if (!form) return;
    form->show();
    // Only the minimised bit is cleared, so a window that was maximised before comes back
    // maximised.
    if (form->windowState() & Qt::WindowMinimized)
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->raise();
    form->activateWindow();
    form->setFocus(Qt::ActiveWindowFocusReason);
}

// Hidden windows count too, since Qt lists top-level widgets whether or not they are visible. With
// several of the same name the first one listed is returned.
QWidget* FindForm(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (IsFormWindow(w) && w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

bool IsFormLoaded(const QString& name) {
    return FindForm(name) != nullptr;
}

void UnloadFormsExcept(const QString& name) {
    // The windows are collected first, as guarded pointers, because closing one can delete others
    // or change Qt's list. The pointer is tested again after close, which may itself have
    // destroyed the window.
    QList<QPointer<QWidget>> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (IsFormWindow(w) && w->objectName().compare(name, Qt::CaseInsensitive) != 0) forms << w;
    for (const QPointer<QWidget>& w : forms) {
        // A window that refuses to close (its close handler said Cancel) stays loaded.
        if (w && w->close() && w) w->deleteLater();
    }
}

// Any valid value counts, including index 0; a null control gives false.
bool IsControlArray(const QWidget* control) {
    return control && control->property("Index").isValid();
}

void SetTopMost(QWidget* window, bool clear) {
    if (!window) return;
    // Changing a window flag makes Qt hide the window, so visibility and geometry are noted
    // beforehand and restored afterwards. A window that was hidden stays hidden.
    const bool visible = window->isVisible();
    const QRect g = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, !clear);
    if (visible) {
        window->setGeometry(g);
        window->show();
    }
}

void SelectAllText() {
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo box without a line edit has no text to select.
        if (!c->lineEdit()) return;
        w = c->lineEdit();
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // With an input mask, text() leaves out blank positions and its length can fall short of
        // the field, so selectAll is used instead.
        if (!e->inputMask().isEmpty()) {
            if (!e->text().isEmpty()) e->selectAll();
        } else {
            e->setSelection(0, int(e->text().length()));
        }
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        s->selectAll();
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->selectAll();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->selectAll();
    }
}

void KeyToTab(int key) {
    int tab;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)
        tab = Qt::Key_Tab;
    else if (key == Qt::Key_Up)
        tab = Qt::Key_Backtab;
    else
        return;
    QWidget* w = QApplication::focusWidget();
    if (!w) return;
    const Qt::KeyboardModifiers mods = tab == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    // The event must be created with new, because postEvent takes ownership and deletes it after
    // delivery. Up sends Backtab with Shift, as the keyboard would.
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, tab, mods));
}

// A true result means the entry is missing and the caller should stop. The text is not trimmed, so
// blanks count as filled, and zeroIsEmpty matches exactly "0", not "0.00". A null control counts
// as empty and shows the box without moving the focus.
bool CheckRequired(QWidget* control, const QString& label, bool zeroIsEmpty) {
    const QString text = ControlText(control);
    const bool empty = text.isEmpty() || (zeroIsEmpty && text == QLatin1String("0"));
    if (!empty) return false;
    const QString msg = label.isEmpty() ? QStringLiteral("필수 입력사항을 입력하지 않았습니다.")
                                        : QStringLiteral("[") + label +
                                              QStringLiteral("]은(는) 필수 입력 사항입니다.");
    platform::MsgInfo(msg, QStringLiteral("필수입력"));
    if (control && control->isEnabled() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
    return true;
}

// The result is the position in the list, not a button id; null entries are skipped but still take
// up a position.
int GetSelOptionIdx(const QList<QAbstractButton*>& group) {
    for (int i = 0; i < group.size(); ++i)
        if (group[i] && group[i]->isChecked()) return i;
    return -1;
}

void FindZipCode(QWidget* zipField, QWidget* addressField, QWidget* nextField) {
    try {
        std::unique_ptr<ZipCodeForm> form(NewZipCodeForm());
        if (!form) return;
        form->ShowModal();
        // An empty post code means nothing was chosen, so the fields and the focus stay as they
        // were. The form is released on every way out, including an exception.
        if (form->ResultZipCode().isEmpty()) return;
        SetControlText(zipField, form->ResultZipCode());
        SetControlText(addressField, form->ResultAddress());
        if (nextField) nextField->setFocus(Qt::OtherFocusReason);
    } catch (const platform::AppError& e) {
        platform::ErrBox(e, QStringLiteral("FindZipCode of Module modMain_SQL"));
    }
}

void ShowHanBreakRepair(const QString& message, short delay, int modal, long colour) {
    if (QWidget* old = FindForm(QStringLiteral("FrmHanBreakRepair"))) {
        // With WA_DeleteOnClose, close only schedules the deletion, so the pointer is still valid
        // for delete. Deleting at once ensures that a search by this name cannot find the old
        // notice beside the new one.
        old->close();
        delete old;
    }
    HanBreakRepairForm* form = NewHanBreakRepairForm();
    if (!form) return;
    QWidget* w = form->Widget();
    w->setObjectName(QStringLiteral("FrmHanBreakRepair"));
    // The window deletes itself when closed, so neither form nor w may be used after the modal
    // call returns.
    w->setAttribute(Qt::WA_DeleteOnClose);
    form->InitForm(message, delay, int(colour));
    if (modal == 1) {
        ShowModalForm(w, nullptr);
    } else {
        w->show();
        SetTopMost(w, false);
    }
}

// The first property that exists wins, even if its value is empty. "Text" comes first so that a
// control with its own property of that name takes precedence over Qt's "text"; a combo box is
// read through "currentText".
QString ControlText(const QWidget* control) {
    if (!control) return QString();
    for (const char* name : {"Text", "text", "currentText", "plainText"}) {
        const QVariant v = control->property(name);
        if (v.isValid()) return v.toString();
    }
    return QString();
}

void SetControlText(QWidget* control, const QString& text) {
    if (!control) return;
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        c->setEditText(text);
        return;
    }
    for (const char* name : {"Text", "text", "plainText"}) {
        // Only declared properties are written, since setProperty with an unknown name would add a
        // dynamic property and leave the display unchanged. A control with none of these names is
        // left as it is.
        if (control->metaObject()->indexOfProperty(name) >= 0) {
            control->setProperty(name, text);
            return;
        }
    }
}

}  // namespace shell
