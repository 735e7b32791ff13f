#include "order/FrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "controls/FrmCngPWD.h"
#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/Messages.h"
#include "shell/modFrmCtrl.h"
#include "shell/modReInst.h"

namespace order {

QIcon FrmMain::MainIcon() {
    // A blue order sheet with a white check mark.
    QPixmap px(32, 32);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 80, 170));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(3, 2, 26, 28), 4, 4);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 22), QPointF(23, 10)}));
    p.end();
    return QIcon(px);
}

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FrmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(MainIcon());
    resize(1024, 720);

    mnuCngPwd_ = menuBar()->addAction(QStringLiteral(" 암호변경 "));
    mnuCngPwd_->setObjectName(QStringLiteral("mnuCngPwd"));
    mnuReInst_ = menuBar()->addAction(QStringLiteral(" [최신버전 업데이트] "));
    mnuReInst_->setObjectName(QStringLiteral("mnuReInst"));
    connect(mnuCngPwd_, &QAction::triggered, this, [this] { OnCngPwd(); });
    connect(mnuReInst_, &QAction::triggered, this, [this] { OnReInst(); });

    Load();
}

void FrmMain::Load() {
    using namespace db;
    m_skipExitAsk = false;
    shell::ApplyFormStyle(this, true);
    // The password change belongs to a customer login.
    mnuCngPwd_->setVisible(!gbStaffLogin);
    const QString version = QCoreApplication::applicationVersion();
    setWindowTitle(QStringLiteral("V/X 주문서 관리") + QStringLiteral(" -『") + gsCustName +
                   QStringLiteral("』 Ver.") + version);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.left() + (a.width() - frameGeometry().width()) / 2, a.top());
    }
}

void FrmMain::OnCngPwd() {
    QPointer<controls::FrmCngPWD> f = new controls::FrmCngPWD(this);
    shell::ShowModalForm(f, this);
    delete f.data();
}

void FrmMain::OnReInst() {
    if (!shell::GoReInst(QString(), QStringLiteral("Ordavo1.exe"), true, true, true)) return;
    m_skipExitAsk = true;
    close();
}

void FrmMain::closeEvent(QCloseEvent* e) {
    if (!m_skipExitAsk &&
        platform::MsgYesNo(QStringLiteral("프로그램을 종료하시겠습니까?"),
                           QStringLiteral("프로그램 종료"), true) == platform::vbNo) {
        e->ignore();
        return;
    }
    e->accept();
    Unload();
}

void FrmMain::Unload() {
    db::DBClose();
    shell::UnloadFormsExcept(objectName());
}

}  // namespace order
