#pragma once
// The 3-D panel of the forms: a caption on a coloured face with a raised or inset bevel. Colours
// are kept as the program's 32-bit values (red in the low byte), so that the house colours can be
// compared and assigned as numbers.
//
// A panel that shows amounts (setNumberCaption) shows a number caption whole or not at all: when
// it does not fit the panel, the panel shows "#" marks across its width, as a grid cell does,
// instead of the digits that happen to fit. Any other caption that does not fit, a code or a name
// (also one made of digits, such as the customer code "000001"), is cut at its end with "…", as a
// grid's text cell is. A caption on several lines or wrapped is drawn as the label draws it.
// Caption() keeps the caption as set.
#include <QColor>
#include <QLabel>
#include <QVariant>

namespace shell {

// 0x00BBGGRR <-> QColor. A value with the top bit set names a system colour; it reads as the
// palette's window colour.
QColor VbToColor(long vb);
long ColorToVb(const QColor& c);

class SSPanel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(long BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(long ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int BevelOuter READ BevelOuter WRITE setBevelOuter)
    // A value the code keeps with the panel ("Tag"), as a dynamic property would hold it, but
    // found by name among the panel's own properties rather than after a search through those of
    // every base class. Code that holds the panel reads it with Tag(): the order window reads its
    // credit panel's at every change of a sum.
    Q_PROPERTY(QVariant Tag MEMBER tag_)
  public:
    enum Bevel { BevelNone = 0, BevelInset = 1, BevelRaised = 2 };

    explicit SSPanel(QWidget* parent = nullptr);
    SSPanel(const QString& caption, QWidget* parent = nullptr);

    long BackColor() const { return back_; }
    void setBackColor(long c);
    long ForeColor() const { return fore_; }
    void setForeColor(long c);
    QString Caption() const { return text(); }
    void setCaption(const QString& s) { setText(s); }
    int BevelOuter() const { return bevel_; }
    void setBevelOuter(int b);
    // The Tag as setProperty("Tag") left it, read without the name lookup of property().
    const QVariant& Tag() const { return tag_; }
    // Whether the caption is an amount, to which the "#" marks apply; off for a new panel.
    bool NumberCaption() const { return numberCaption_; }
    void setNumberCaption(bool on);

    // The text the panel paints: the caption when it fits; for a number caption of an amount
    // panel that does not fit, the number without blanks around it when that fits, else "#" marks
    // filling the text area; for any other single-line caption that does not fit, its start
    // followed by "…".
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    // The rectangle the caption is drawn in (the label's contents less margin and indent).
    QRect TextRect() const;
    void Restyle();
    long back_ = 0xF4E2CC;
    long fore_ = 0;
    int bevel_ = BevelRaised;
    bool numberCaption_ = false;
    QVariant tag_;
};

}  // namespace shell
