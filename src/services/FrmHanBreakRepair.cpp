#include "services/FrmHanBreakRepair.h"

#include <QApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QScreen>

#include "platform/Messages.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "shell/modFrmCtrl.h"

namespace services {

using platform::TwipsToPixelsX;
using platform::TwipsToPixelsY;

FrmHanBreakRepair::FrmHanBreakRepair(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("FrmHanBreakRepair"));
    lblMsg_ = platform::SetUpFloatMsgBar(this);
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));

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
    // The floating message's bar.
    platform::PaintFloatMsgBar(this);
}

}  // namespace services
