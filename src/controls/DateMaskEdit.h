#pragma once
// The masked entry box of the date boxes: always ten characters "####-##-##", "_" in a digit
// place not yet filled, the dashes fixed. A typed digit replaces the character at the caret
// (over a dash it goes to the next digit place) and the caret moves on; Backspace and Delete put
// "_" back into a place; other characters are refused. Pasting fills digit places from the caret.
// The line edit's own editing (its desktop key bindings such as Ctrl+K, Ctrl+U and Ctrl+D, undo,
// redo, cut, paste, or a direct call) never shows a text that breaks the mask: such an edit is
// taken back before it is shown or raises ShownChanged.
#include <QLineEdit>

namespace controls {

class DateMaskEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit DateMaskEdit(QWidget* parent = nullptr);

    // Puts a text into the box in the mask's shape (see FitToDateMask).
    void SetShown(const QString& text);
    QString Shown() const { return text(); }

  signals:
    // The shown text changed, by typing, deleting or SetShown.
    void ShownChanged();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

  private:
    void Overwrite(int pos, QChar c, int caretAfter);
    void ClearRange(int from, int to);
    void PasteDigits(const QString& s);
    QString last_;
};

}  // namespace controls
