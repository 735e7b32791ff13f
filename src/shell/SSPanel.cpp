#include "shell/SSPanel.h"

#include <QApplication>
#include <QPalette>

namespace shell {

QColor VbToColor(long vb) {
    if (vb & 0x80000000L) return QApplication::palette().color(QPalette::Window);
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

void SSPanel::Restyle() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, VbToColor(back_));
    pal.setColor(QPalette::WindowText, VbToColor(fore_));
    setPalette(pal);
    setFrameShape(bevel_ == BevelNone ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(bevel_ == BevelInset ? QFrame::Sunken : QFrame::Raised);
    setLineWidth(1);
}

}  // namespace shell
