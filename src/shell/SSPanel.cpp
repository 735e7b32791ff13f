/*
 * Draws a caption panel whose colours are packed numbers and whose text is shortened when it does
 * not fit. The colour and bevel setters store their value and call Restyle, which rebuilds palette
 * and frame from the fields. Painting asks ShownText what to draw; it measures against TextRect,
 * the same rectangle the text is then drawn in, so the two must stay in step.
 */
#include "shell/SSPanel.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>

#include "platform/NumberFormat.h"

namespace shell {

QColor VbToColor(long vb) {
    if (vb & 0x80000000L) return QApplication::palette().color(QPalette::Window);
    // The default face 0xF4E2CC gives red 204, green 226 and blue 244, because red is the low
    // byte.
    return QColor(int(vb & 0xFF), int((vb >> 8) & 0xFF), int((vb >> 16) & 0xFF));
}

long ColorToVb(const QColor& c) {
    return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16);
}

SSPanel::SSPanel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    Restyle();
}

SSPanel::SSPanel(const QString& caption, QWidget* parent) : SSPanel(parent) {
    setText(caption);
}

void SSPanel::setBackColor(long c) {
    back_ = c;
    Restyle();
}

void SSPanel::setForeColor(long c) {
    fore_ = c;
    Restyle();
}

void SSPanel::setBevelOuter(int b) {
    bevel_ = b;
    Restyle();
}

void SSPanel::setNumberCaption(bool on) {
    numberCaption_ = on;
    update();
}

QRect SSPanel::TextRect() const {
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The label's own indent: half an "x" inside a frame when none is set.
    int ind = indent();
    if (ind < 0 && frameWidth() > 0) ind = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (ind > 0) {
        // The alignment is resolved for right-to-left layouts first, so the indent comes off the
        // side the text really starts from. Centred text gets none.
        const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
        if (a & Qt::AlignLeft) r.setLeft(r.left() + ind);
        if (a & Qt::AlignRight) r.setRight(r.right() - ind);
    }
    return r;
}

QString SSPanel::ShownText() const {
    const QString caption = text();
    const bool plain = textFormat() == Qt::PlainText ||
                       (textFormat() == Qt::AutoText && !Qt::mightBeRichText(caption));
    // Rich, wrapped and multi-line captions are returned unchanged, since a single-line width says
    // nothing about whether they fit.
    if (caption.isEmpty() || !plain || wordWrap() || caption.contains(QLatin1Char('\n'))) return caption;
    const QFontMetrics fm = fontMetrics();
    const int room = TextRect().width();
    if (fm.horizontalAdvance(caption) <= room) return caption;
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9][0-9,]*(\\.[0-9]*)?\\s*$"));
    // The pattern alone cannot tell an amount from a code such as "000001", so the flag decides.
    // Cutting "1,250,000" to "1,250" would read as a different amount, hence the marks.
    if (numberCaption_ && number.match(caption).hasMatch()) {
        const QString bare = caption.trimmed();
        if (fm.horizontalAdvance(bare) <= room) return bare;
        return platform::NumberMarks(fm, room);
    }
    return fm.elidedText(caption, Qt::ElideRight, room);
}

void SSPanel::paintEvent(QPaintEvent* e) {
    const QString shown = ShownText();
    // Equal text means nothing was shortened, and QLabel paints it with its own rich text and
    // wrapping support.
    if (shown == text()) {
        QLabel::paintEvent(e);
        return;
    }
    // A caption that does not fit: the frame as the label draws it, then the shown text in the
    // label's place and alignment, never the caption clipped at one side.
    QPainter p(this);
    drawFrame(&p);
    style()->drawItemText(&p, TextRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shown, foregroundRole());
}

void SSPanel::Restyle() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VbToColor(back_));
    pal.setColor(QPalette::WindowText, VbToColor(fore_));
    setPalette(pal);
    setFrameShape(bevel_ == BevelNone ? QFrame::NoFrame : QFrame::Panel);
    // A bevel value other than none or inset is drawn raised.
    setFrameShadow(bevel_ == BevelInset ? QFrame::Sunken : QFrame::Raised);
    setLineWidth(1);
}

}  // namespace shell
