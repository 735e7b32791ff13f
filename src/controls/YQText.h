#pragma once
// The program's own single-line text box: typed input (text, numbers with live thousands
// separators and fixed decimals, letters, telephone numbers, times of day, ten-digit numbers),
// a length limit in CP949 bytes or in characters, case conversion, Enter and the arrow keys
// moving the focus like Tab, a changed-since-focus flag, a remembered Hangul/English input mode,
// focus colours with optional edge lines and a vertical text inset.
//
// A number box takes an entry only as typed or pasted: a character it does not take (a separator,
// a letter; with separators, a decimal beyond DecPlace) or a paste that is no number as written
// refuses the whole entry. The point key of a box without decimals is refused alone, with the
// beep, and the digits typed before it stay; the digits typed right after it are refused too (the
// decimals the box cannot take), so that 1.5 leaves 1 and never becomes 15, until another key or
// a click moves on. The box shows its text from before the entry again,
// all selected, and NotNumberNotice says so; keys typed until the message shows are swallowed.
// Dropping the character alone and going on would leave another number than the one typed.
//
// Windows create it, then set its properties in code (AcceptType first, then ShowSeparate and
// DecPlace, as a saved design is read). The key and focus events are those of ControlBase:
// KeyPress comes first for every character, before the box checks it; KeyDown comes last in
// the key-down handling; Change after every change of the text.
#include <QLineEdit>

#include "controls/ControlBase.h"

namespace controls {

class YQText : public ControlBase {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(int ConvertCase READ ConvertCase WRITE setConvertCase)
    Q_PROPERTY(int AcceptType READ AcceptType WRITE setAcceptType)
    Q_PROPERTY(bool ShowSeparate READ ShowSeparate WRITE setShowSeparate)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(bool Locked READ Locked WRITE setLocked)
    Q_PROPERTY(bool bChanged READ bChanged)
    Q_PROPERTY(int IMEMode READ IMEMode WRITE setIMEMode)
    Q_PROPERTY(int DecPlace READ DecPlace WRITE setDecPlace)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE setPasswordChar)
    Q_PROPERTY(int Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(int TopMagin READ TopMagin WRITE setTopMagin)
    Q_PROPERTY(int SelStart READ SelStart WRITE setSelStart)
    Q_PROPERTY(int EdgeWidth READ EdgeWidth WRITE setEdgeWidth)
    Q_PROPERTY(int EdgeColor READ EdgeColor WRITE setEdgeColor)
    Q_PROPERTY(bool EdgeFocus READ EdgeFocus WRITE setEdgeFocus)
    Q_PROPERTY(int EdgeFocusColor READ EdgeFocusColor WRITE setEdgeFocusColor)
  public:
    // Input kinds of AcceptType.
    enum Accept { kText = 0, kNumber = 1, kLetters = 2, kTelNo = 3, kTime = 4, kTenDigit = 5 };

    explicit YQText(QWidget* parent = nullptr);

    QLineEdit* txtBox() const { return txtBox_; }

    // In a number box with separators, the plain number with DecPlace decimals (more where the
    // program wrote a value with more).
    QString Text() const;
    // The program's write: the box shows v, and is unchanged (bChanged false) until the user
    // changes it. A number box with separators shows v with separators and DecPlace decimals, or
    // as many as v's value has where it has more: the value is never rounded or cut.
    void setText(const QString& v);
    int ConvertCase() const { return convertCase_; }
    void setConvertCase(int v) { convertCase_ = v; }
    int AcceptType() const { return acceptType_; }
    // Also aligns the box (numbers to the right) and gives an empty number box "0", as loading a
    // saved design does.
    void setAcceptType(int v);
    bool ShowSeparate() const { return showSeparate_; }
    void setShowSeparate(bool v);
    // The limits hold what the user types, pastes or drops, at once: a key that does not fit is
    // refused, and the part of a paste or drop that does not fit is left out, with one notice
    // naming the limit that cut it. What the window writes (a stored value) is never cut or
    // changed by them: the box shows it whole. An edit of such a text that is longer than the
    // box takes may shorten it; what an edit puts in keeps only the room the limit leaves beside
    // what it did not touch (a notice says why), and leaving never cuts what the user did not
    // touch. Only a text that fitted before the edit and that the leave's own format (telephone
    // hyphens, a time) made too long is said to be too long and cut to MaxLength.
    //
    // Maximum length in CP949 bytes (0 none).
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int v) { maxLength_ = v < 0 ? 0 : v; }
    // Maximum length in characters (0 none), for a box whose text is stored in a column of that
    // many characters.
    int MaxChars() const { return maxChars_; }
    void setMaxChars(int v) { maxChars_ = v < 0 ? 0 : v; }
    bool Locked() const { return txtBox_->isReadOnly(); }
    void setLocked(bool v) { txtBox_->setReadOnly(v); }
    // The user changed the text since the box last got the focus or the program last wrote it.
    // Read only.
    bool bChanged() const { return bChanged_; }
    // 3 disables the input method; 8 (alphanumeric) and 10 (Hangul) set the mode on entry.
    int IMEMode() const { return imeMode_; }
    void setIMEMode(int v);
    int DecPlace() const { return decPlace_; }
    // A negative value is refused with a message and stores 0.
    void setDecPlace(int v);
    QString PasswordChar() const { return passwordChar_; }
    void setPasswordChar(const QString& v);
    int Appearance() const { return appearance_; }
    void setAppearance(int v);
    int BackColor() const { return backColor_; }
    void setBackColor(int v);
    int ForeColor() const { return foreColor_; }
    void setForeColor(int v);
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int v);
    // Inset in twips above and below the inner box.
    int TopMagin() const { return topMagin_; }
    void setTopMagin(int v);
    int SelStart() const;
    void setSelStart(int v) { txtBox_->setCursorPosition(v); }
    int EdgeWidth() const { return edgeWidth_; }
    void setEdgeWidth(int v);
    int EdgeColor() const { return edgeColor_; }
    void setEdgeColor(int v);
    bool EdgeFocus() const { return edgeFocus_; }
    void setEdgeFocus(bool v) { edgeFocus_ = v; }
    int EdgeFocusColor() const { return edgeFocusColor_; }
    void setEdgeFocusColor(int v) { edgeFocusColor_ = v; }

    // The time rule, with its message; "" for a text that is no time.
    QString FormatTime(const QString& sTime);

    // Whether the edge lines are shown (BorderStyle 0 and Appearance 0, once either was written).
    bool EdgeLinesVisible() const { return linesVisible_; }
    int CurrentEdgeWidth() const { return lineWidth_; }
    int CurrentEdgeColor() const { return lineColor_; }

  protected:
    void OnKeyDown(int& KeyCode, int Shift) override;
    void OnKeyPress(int& KeyAscii) override;
    void OnKeyUp(int& KeyCode, int Shift) override;
    bool RoomFor(const QString& s, const QString& pending) override;
    void OnEnter(Qt::FocusReason reason) override;
    void OnLeave(Qt::FocusReason reason) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void OnTextChanged();
    // Whether the user's change of a number box from before to the inner box's text keeps what was
    // typed or pasted: every character put in is part of a number the box can show as such.
    bool NumberChangeFits(const QString& before) const;
    // Refuses the user's entry into a number box: the box shows its text from before the entry
    // again, all selected, and says so once the keys typed meanwhile have been swallowed.
    void RefuseEntry();
    // Writes the inner box's text; the change handling runs as for typing, but the write marks
    // no change of the user's.
    void WriteInner(const QString& s);
    // Shows v as setText does (a number box formats it), leaving the changed state as it is.
    void ShowText(const QString& v);
    // Holds the user's edit to MaxLength and MaxChars at once, with one notice naming the limit
    // that cut it (see HoldEdit).
    void HoldToLimits();
    void TellOnce(const QString& notice);
    void SetLines(int width, int colour);
    void ShowEdgeLines();
    void Relayout();
    void SetOwnBackground(int colour);
    void ApplyInnerBackground(int colour);
    bool IsNumberLike() const {
        return acceptType_ == kNumber || acceptType_ == kTelNo || acceptType_ == kTime ||
               acceptType_ == kTenDigit;
    }

    QLineEdit* txtBox_;
    int convertCase_ = 0;
    int acceptType_ = kText;
    bool showSeparate_ = false;
    int maxLength_ = 0;
    int maxChars_ = 0;
    bool bChanged_ = false;
    int imeMode_ = 0;
    int decPlace_ = 0;
    QString passwordChar_;
    int appearance_ = 1;
    int backColor_ = vbWhite;
    int foreColor_ = int(0x80000008u);
    int borderStyle_ = 1;
    int topMagin_ = 0;
    int edgeWidth_ = 1;
    int edgeColor_ = vbWhite;
    bool edgeFocus_ = false;
    int edgeFocusColor_ = vbWhite;

    bool memory_ = false;  // remembers its input mode
    bool rememberedHan_ = false;
    bool firstFocusPending_ = false;
    bool guard_ = false;  // set while the box writes its own re-formatted text
    bool writing_ = false;  // set while the box or the program writes the text (not the user)
    QString entryText_;     // the text before the user's entry: at the focus or the last write
    QString lastText_;      // the inner box's text after the last change was handled
    bool refusing_ = false;  // an entry was refused and its message is still to be shown
    bool userChanged_ = false;  // the user edited the text since the box got the focus
    bool telling_ = false;      // a notice of a cut edit is still to be shown
    bool pointRefused_ = false;  // the point key was refused; the digits after it are too
    bool linesVisible_ = true;
    int lineWidth_ = 1;
    int lineColor_ = vbWhite;
};

}  // namespace controls
