#include "controls/FrmCngPWD.h"

#include <QKeyEvent>

#include "db/SessionState.h"
#include "db/modMySQL_Func.h"
#include "platform/AppError.h"
#include "platform/Messages.h"
#include "platform/NumberFormat.h"
#include "platform/Twips.h"
#include "shell/modFrmCtrl.h"

namespace controls {

namespace {
QRect Twips(int left, int top, int width, int height) {
    return QRect(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top),
                 platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
}
}  // namespace

FrmCngPWD::FrmCngPWD(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCngPWD"));
    setWindowTitle(QStringLiteral("로그인 암호변경"));
    setWindowFlags(windowFlags() &
                   ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));

    auto* pnlTop1 = new QWidget(this);
    pnlTop1->setObjectName(QStringLiteral("pnlTop1"));
    pnlTop1->setGeometry(Twips(60, 60, 3840, 1305));

    const QString captions[3] = {QStringLiteral("이전암호"), QStringLiteral("변경암호"),
                                 QStringLiteral("재 입 력")};
    QFont font(QStringLiteral("굴림"));
    font.setPointSizeF(9);
    for (int i = 0; i < 3; ++i) {
        pnlLabel[i] = new shell::SSPanel(captions[i], pnlTop1);
        pnlLabel[i]->setObjectName(QStringLiteral("pnlLabel"));
        pnlLabel[i]->setProperty("Index", i);
        pnlLabel[i]->setGeometry(Twips(60, 60 + i * 405, 1200, 345));

        htField[i] = new YQText(pnlTop1);
        htField[i]->setObjectName(QStringLiteral("htField"));
        htField[i]->setProperty("Index", i);
        htField[i]->setFont(font);
        htField[i]->setMaxLength(10);
        htField[i]->setPasswordChar(QStringLiteral("*"));
        htField[i]->setIMEMode(3);
        htField[i]->setGeometry(Twips(1290, 60 + i * 405, 2460, 345));
    }

    btnSave = new QPushButton(QStringLiteral("저장 F2  "), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(Twips(1500, 1440, 1170, 405));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(Twips(2730, 1440, 1170, 405));
    setFixedSize(Twips(0, 0, 3960, 1950).size());

    setTabOrder(htField[0], htField[1]);
    setTabOrder(htField[1], htField[2]);
    setTabOrder(htField[2], btnSave);
    setTabOrder(btnSave, btnClose);

    connect(btnSave, &QPushButton::clicked, this, &FrmCngPWD::Save);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    shell::ApplyFormStyle(this);
}

void FrmCngPWD::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        e->accept();
        Save();
        return;
    }
    // The window closes through its close button only.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace {
void ShowSaveFailed() {
    platform::MsgInfo(QStringLiteral("암호변경 도중 오류가 발생하여 저장에 실패했습니다."));
}
}  // namespace

void FrmCngPWD::Save() {
    const QString oldPwd = htField[0]->Text();
    const QString newPwd = htField[1]->Text();
    const QString customer = db::SQLQuote(db::gsCustCode);

    QString count;
    try {
        count = db::GetScalar(QStringLiteral("SELECT COUNT(*) FROM customer WHERE code = ") +
                              customer + QStringLiteral(" AND loginpwd = ") +
                              db::SQLQuote(oldPwd));
    } catch (const platform::AppError&) {
        // The check's statement failed (the query layer has reported it): nothing is changed,
        // as after a failed update, and the window stays.
        ShowSaveFailed();
        return;
    }
    if (platform::Val(count) == 0) {
        platform::MsgInfo(QStringLiteral("이전암호가 맞지 않습니다."));
        htField[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (htField[2]->Text() != newPwd) {
        platform::MsgInfo(QStringLiteral("변경할 암호와 재입력이 일치하지 않습니다."));
        htField[1]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (newPwd == oldPwd) {
        platform::MsgInfo(QStringLiteral("이전암호와 변경할 암호가 동일 합니다."));
        htField[1]->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The statement keeps the form loginpwd = '...', which the SQL logs mask.
    const long rows =
        db::ExecSQL(QStringLiteral("UPDATE customer SET loginpwd = ") + db::SQLQuote(newPwd) +
                        QStringLiteral(" WHERE code = ") + customer,
                    false, false);
    if (rows > 0) {
        platform::ShowFloatMsg(QStringLiteral("암호가 변경되었습니다."), 500, 1, 0xFFFF00);
        accept();
    } else {
        ShowSaveFailed();
    }
}

}  // namespace controls
