#include "services/FrmHanBreakRepair.h"

#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "platform/Services.h"
#include "platform/Twips.h"
#include "shell/modFrmCtrl.h"

namespace services {

using platform::TwipsToPixelsX;
using platform::TwipsToPixelsY;

FrmHanBreakRepair::FrmHanBreakRepair(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("FrmHanBreakRepair"));
    setFixedSize(TwipsToPixelsX(6390), TwipsToPixelsY(765));
    lblMsg_ = new QLabel(QStringLiteral("메시지"), this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setGeometry(TwipsToPixelsX(105), TwipsToPixelsY(255), TwipsToPixelsX(6180),
                         TwipsToPixelsY(285));
    lblMsg_->setAlignment(Qt::AlignCenter);
    lblMsg_->setAttribute(Qt::WA_TranslucentBackground);
    QFont f(QStringLiteral("굴림"));
    f.setPointSize(12);
    f.setBold(true);
    lblMsg_->setFont(f);
    QPalette pal = lblMsg_->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 64));
    lblMsg_->setPalette(pal);
    lblMsg_->installEventFilter(this);

    // The grid that takes the keystrokes lies below the visible area; row mode with every cell
    // locked, so no key changes a cell.
    spList_ = new grid::SpreadGrid(this);
    spList_->setObjectName(QStringLiteral("spList"));
    spList_->setMaxCols(2);
    spList_->setMaxRows(2);
    spList_->setGeometry(0, height() + TwipsToPixelsY(300), TwipsToPixelsX(2000), TwipsToPixelsY(800));
    spList_->setOperationMode(grid::kOpRowMode);
    spList_->setCol(-1);
    spList_->setRow(-1);
    spList_->setLock(true);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(500);
    timer_->setSingleShot(false);
    connect(timer_, &QTimer::timeout, this, &FrmHanBreakRepair::Repair);
    timer_->stop();

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void FrmHanBreakRepair::InitForm(const QString& strMsg, short lDelay, int) {
    lblMsg_->setText(strMsg);
    if (lDelay <= 0) return;
    timer_->setInterval(lDelay);
    timer_->start();
}

void FrmHanBreakRepair::Repair() {
    // 1, 2. Hangul mode on the grid, the focus on its first cell.
    platform::Ime().SetHanMode(spList_, true);
    spList_->setFocus(Qt::OtherFocusReason);
    spList_->SetActiveCell(1, 1);
    // 3. r, Tab, r, r: a composition begun, ended by Tab, begun and ended again.
    const struct {
        int key;
        const char* text;
    } keys[] = {{Qt::Key_R, "r"}, {Qt::Key_Tab, "\t"}, {Qt::Key_R, "r"}, {Qt::Key_R, "r"}};
    for (const auto& k : keys) {
        QCoreApplication::postEvent(spList_, new QKeyEvent(QEvent::KeyPress, k.key, Qt::NoModifier,
                                                           QString::fromLatin1(k.text)));
        QCoreApplication::postEvent(spList_, new QKeyEvent(QEvent::KeyRelease, k.key, Qt::NoModifier,
                                                           QString::fromLatin1(k.text)));
    }
    // 4, 5. Posted keys do not pass through the desktop's input method, so its composition is
    // also ended directly; then the keys are handled before the window goes.
    timer_->stop();
    QGuiApplication::inputMethod()->reset();
    QCoreApplication::processEvents();
    if (QWidget* main = shell::FindForm(QStringLiteral("FrmMain")))
        main->setProperty("m_isRepair", false);
    close();
}

// A click closes the window without the repair: while it waits, and also when no delay was
// given (it would otherwise never close).
void FrmHanBreakRepair::mousePressEvent(QMouseEvent*) {
    close();
}

bool FrmHanBreakRepair::eventFilter(QObject* o, QEvent* e) {
    if (o == lblMsg_ && e->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void FrmHanBreakRepair::closeEvent(QCloseEvent* e) {
    timer_->stop();
    QWidget::closeEvent(e);
}

void FrmHanBreakRepair::paintEvent(QPaintEvent*) {
    // The floating message's bar: sky blue shading with dark blue edges.
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(245, 250, 255));
    g.setColorAt(0.06, QColor(20, 40, 120));
    g.setColorAt(0.12, QColor(170, 215, 250));
    g.setColorAt(1.0, QColor(90, 160, 220));
    p.fillRect(r, g);
    p.setPen(QColor(20, 40, 120));
    p.drawLine(r.topRight(), r.bottomRight());
    p.drawLine(r.bottomLeft(), r.bottomRight());
}

}  // namespace services
