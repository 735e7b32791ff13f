#include "controls/DateMaskEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QValidator>

#include "controls/DateRules.h"

namespace controls {

namespace {

constexpr int kLength = 10;
bool IsDash(int pos) {
    return pos == 4 || pos == 7;
}

bool FitsMask(const QString& t) {
    if (t.size() != kLength) return false;
    for (int i = 0; i < kLength; ++i) {
        const QChar c = t.at(i);
        if (IsDash(i)
                ? c != QLatin1Char('-')
                : !(c == QLatin1Char('_') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    }
    return true;
}

// Refuses every text that breaks the mask. The line edit checks each of its own edits with it
// (deleting, cutting, pasting, inserting, undo and redo, whatever key or call asked for them)
// and takes a refused edit back before the text is shown or textChanged is raised.
class MaskValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return FitsMask(input) ? Acceptable : Invalid;
    }
};

// The line edit's own deleting bindings (on a desktop Ctrl+K, Ctrl+U, Ctrl+D, Ctrl+H and the
// word deletes besides the keys the box handles itself). None of them fits the mask, and some
// would copy the text to the clipboard before deleting.
bool IsLineEditDelete(const QKeyEvent* e) {
    for (auto k : {QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::DeleteEndOfLine,
                   QKeySequence::DeleteCompleteLine, QKeySequence::DeleteStartOfWord,
                   QKeySequence::DeleteEndOfWord})
        if (e->matches(k)) return true;
    return false;
}

}  // namespace

DateMaskEdit::DateMaskEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(kLength);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setText(EmptyDateText());
    setValidator(new MaskValidator(this));
    last_ = text();
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (text() == last_) return;
        if (!FitsMask(text())) {
            // A text put in from outside the box's own paths (a direct setText): the box keeps
            // the shown text, and no Change sees the broken one.
            setText(last_);
            return;
        }
        last_ = text();
        emit ShownChanged();
    });
}

void DateMaskEdit::SetShown(const QString& text) {
    const QString t = FitToDateMask(text);
    if (t != QLineEdit::text()) setText(t);
}

void DateMaskEdit::Overwrite(int pos, QChar c, int caretAfter) {
    QString t = text();
    if (pos < 0 || pos >= kLength || IsDash(pos)) return;
    t[pos] = c;
    if (t != text()) setText(t);
    setCursorPosition(caretAfter);
}

void DateMaskEdit::ClearRange(int from, int to) {
    QString t = text();
    for (int i = std::max(0, from); i < std::min(kLength, to); ++i)
        if (!IsDash(i)) t[i] = QLatin1Char('_');
    if (t != text()) setText(t);
    setCursorPosition(std::max(0, from));
}

void DateMaskEdit::PasteDigits(const QString& s) {
    QString t = text();
    int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    for (const QChar c : s) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) continue;
        if (IsDash(pos)) ++pos;
        if (pos >= kLength) break;
        t[pos++] = c;
    }
    if (t != text()) setText(t);
    setCursorPosition(std::min(pos, kLength));
}

void DateMaskEdit::keyPressEvent(QKeyEvent* e) {
    const bool sel = hasSelectedText();
    const int selFrom = sel ? selectionStart() : cursorPosition();
    const int selTo = sel ? selectionStart() + selectedText().size() : selFrom;
    e->accept();
    if (e == QKeySequence::Paste) {
        PasteDigits(QGuiApplication::clipboard()->text());
        return;
    }
    if (e == QKeySequence::Cut) {
        copy();
        ClearRange(selFrom, selTo);
        return;
    }
    if (e == QKeySequence::Undo || e == QKeySequence::Redo) return;
    const bool plain =
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (e->key() == Qt::Key_Backspace) {
        if (!plain) return;
        if (sel) {
            ClearRange(selFrom, selTo);
        } else {
            int p = selFrom - 1;
            if (IsDash(p)) --p;
            if (p >= 0) Overwrite(p, QLatin1Char('_'), p);
        }
        return;
    }
    if (e->key() == Qt::Key_Delete) {
        if (!plain) return;
        if (sel) {
            ClearRange(selFrom, selTo);
        } else {
            int p = selFrom;
            if (IsDash(p)) ++p;
            if (p < kLength) Overwrite(p, QLatin1Char('_'), selFrom);
        }
        return;
    }
    const QString typed = e->text();
    if (plain && typed.size() == 1 && typed.at(0) >= QLatin1Char('0') &&
        typed.at(0) <= QLatin1Char('9')) {
        // The digit replaces the one character at the caret.
        int p = selFrom;
        if (IsDash(p)) ++p;
        if (p >= kLength) return;
        int next = p + 1;
        if (IsDash(next)) ++next;
        Overwrite(p, typed.at(0), next);
        return;
    }
    // Any other character, also with Alt or AltGr, the mask refuses.
    if (!typed.isEmpty() && typed.at(0).isPrint()) return;
    if (IsLineEditDelete(e)) return;

    // Navigation, selection, copy, Enter: as any line edit; the validator takes back whatever
    // would still break the mask.
    e->ignore();
    QLineEdit::keyPressEvent(e);
}

void DateMaskEdit::inputMethodEvent(QInputMethodEvent* e) {
    e->accept();
}

}  // namespace controls
