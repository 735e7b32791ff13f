#include "platform/Composition.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

class CompositionWatch : public QObject {
  public:
    explicit CompositionWatch(QObject* parent) : QObject(parent) {}

    QString preedit;
    QPointer<QObject> target;
    // The text of the commit just made; a bare commit of the same text before anything else is
    // composed or typed is the input method's second copy of it.
    QString committed;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::InputMethod: {
            const auto* im = static_cast<QInputMethodEvent*>(e);
            const QString commit = im->commitString();
            const QString pre = im->preeditString();
            if (pre.isEmpty() && commit.isEmpty() && im->replacementLength() == 0) {
                // The composition is cleared (before its commit, or cancelled).
                preedit.clear();
                target = nullptr;
                return false;
            }
            if (pre.isEmpty() && !commit.isEmpty() && commit == committed && im->replacementLength() == 0) {
                committed.clear();
                return true;
            }
            // A bare commit of the whole syllable shown: the input method may send it again.
            committed = pre.isEmpty() && commit == preedit ? commit : QString();
            preedit = pre;
            target = pre.isEmpty() ? nullptr : o;
            return false;
        }
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent*>(e)->text().isEmpty()) committed.clear();
            return false;
        default:
            return false;
        }
    }
};

constexpr char kNoInputMethod[] = "ordavoNoInputMethod";

// Answers the input method's question whether a marked box takes it: no.
class NoInputMethodFilter : public QObject {
  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::InputMethodQuery || !o->property(kNoInputMethod).toBool()) return false;
        auto* q = static_cast<QInputMethodQueryEvent*>(e);
        if (!(q->queries() & Qt::ImEnabled)) return false;
        const auto* w = static_cast<QWidget*>(o);
        for (int i = 0; i < 32; ++i) {
            const auto bit = Qt::InputMethodQuery(1u << i);
            if (q->queries() & bit) q->setValue(bit, bit == Qt::ImEnabled ? QVariant(false) : w->inputMethodQuery(bit));
        }
        q->accept();
        return true;
    }
};

QPointer<CompositionWatch>& Watch() {
    static QPointer<CompositionWatch> watch;
    return watch;
}

}  // namespace

void WatchCompositions() {
    if (Watch() || !qApp) return;
    Watch() = new CompositionWatch(qApp);
    qApp->installEventFilter(Watch());
}

QString Composing() {
    CompositionWatch* w = Watch();
    if (!w || !w->target) return QString();
    return w->preedit;
}

QObject* CompositionTarget() {
    CompositionWatch* w = Watch();
    return w && !w->preedit.isEmpty() ? w->target.data() : nullptr;
}

void CommitComposition() {
    CompositionWatch* w = Watch();
    if (!w || w->preedit.isEmpty() || !w->target) return;
    if (QInputMethod* im = QGuiApplication::inputMethod()) im->commit();
    if (w->preedit.isEmpty() || !w->target) return;
    // The input method has not handed the syllable over: it is the user's text all the same.
    QInputMethodEvent commit;
    commit.setCommitString(w->preedit);
    QCoreApplication::sendEvent(w->target, &commit);
    w->preedit.clear();
    w->target = nullptr;
    if (QInputMethod* im = QGuiApplication::inputMethod()) im->reset();
}

void SetNoInputMethod(QWidget* box, bool none) {
    static NoInputMethodFilter* const filter = new NoInputMethodFilter;  // for the whole run
    if (box->property(kNoInputMethod).isValid() == false) box->installEventFilter(filter);
    box->setProperty(kNoInputMethod, none);
    box->setAttribute(Qt::WA_InputMethodEnabled, !none);
    if (box->hasFocus())
        if (QInputMethod* im = QGuiApplication::inputMethod()) im->update(Qt::ImEnabled);
}

}  // namespace platform
